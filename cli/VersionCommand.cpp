// version: the receiver's firmware version through the core's version query, with a
// bounded wait.
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/Json.h"
#include "cli/PlaceholderNote.h"
#include "cli/ReceiverProblem.h"
#include "cli/ReceiverVersion.h"
#include "cli/StopReason.h"
#include "cli/Utf8.h"
#include "common/Texts.h"

#include <optional>

namespace {

// Why there is no version, for people and for scripts.
struct VersionProblem {
    const char* code;
    std::wstring reason;
    int exitCode;
};

VersionProblem ProblemOf(const ReceiverVersion& answer)
{
    const HidFailure& failure =
        answer.result == ReceiverVersion::Result::CannotOpen ? answer.openFailure : answer.scan.receiverProblem;
    if (answer.result == ReceiverVersion::Result::NoAnswer)
        return {"no-answer", LoadText(TextReceiverSilent), ExitNoAnswer};
    if (failure.kind == HidFailureKind::PermissionDenied)
        return {"no-access", ReceiverProblemText(failure), ExitNoDevice};
    if (failure.kind != HidFailureKind::None)
        return {"cannot-open", ReceiverProblemText(failure), ExitNoDevice};
    return {"no-receiver", LoadText(TextNoReceiver), ExitNoDevice};
}

void WriteDocument(std::ostream& out, const ReceiverVersion& answer, const std::optional<VersionProblem>& problem)
{
    const bool answered = answer.result == ReceiverVersion::Result::Answered;
    const bool found = answer.scan.found == DeviceScan::Found::Receiver;
    JsonDocument document = NewJsonDocument();
    document["path"] = found ? JsonDocument(answer.scan.receiverPath) : JsonDocument();
    document["answered"] = answered;
    document["version"] = answered ? JsonDocument(Utf8(answer.text)) : JsonDocument();
    document["versionWord"] = answered ? JsonDocument(*answer.versionWord) : JsonDocument();
    document["problem"] = problem ? JsonDocument(problem->code) : JsonDocument();
    document["reason"] = problem ? JsonDocument(Utf8(problem->reason)) : JsonDocument();
    WriteJson(out, document);
}

}  // namespace

int RunVersion(CommandContext& context, bool json, std::chrono::milliseconds wait)
{
    std::optional<CScopedInterruptHandlers> handlers;
    if (context.takeOverSignals)
        handlers.emplace(context.interrupts);

    const ReceiverVersion answer = AskReceiverVersion(context, wait);
    if (answer.result == ReceiverVersion::Result::Interrupted) {
        TellStopReason(context.messages, context.interrupts);
        return InterruptedExitCode(context.interrupts);
    }
    if (answer.result == ReceiverVersion::Result::Answered) {
        if (json)
            WriteDocument(context.out, answer, std::nullopt);
        else
            context.out << Utf8(answer.text) << '\n' << std::flush;
        return ExitSuccess;
    }

    const VersionProblem problem = ProblemOf(answer);
    if (answer.result == ReceiverVersion::Result::NoReceiver) {
        // A receiver that is there but may not be opened looks like none: said first.
        if (answer.scan.receiverProblem.kind != HidFailureKind::None)
            context.messages.Message(problem.reason);
        context.messages.Message(LoadText(TextNoReceiver));
        TellPlaceholderIds(context);
    } else {
        context.messages.Message(problem.reason);
    }
    if (json)
        WriteDocument(context.out, answer, problem);
    return problem.exitCode;
}
