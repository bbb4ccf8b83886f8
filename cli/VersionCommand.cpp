// version: the receiver's firmware version through the core's version query, with a
// bounded wait.
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/Json.h"
#include "cli/ReceiverProblem.h"
#include "cli/ReceiverVersion.h"
#include "cli/Utf8.h"
#include "common/Texts.h"
#include "protocol/VersionText.h"

#include <optional>

namespace {

// version decides three fields: without it, answered is false and both version and versionWord are
// null, whatever number is passed. A silent receiver can thus still show its path.
void WriteDocument(std::ostream& out, const std::optional<std::string>& path,
                   const std::optional<std::wstring>& version, std::uint32_t versionWord)
{
    JsonDocument document;
    document["path"] = path ? JsonDocument(*path) : JsonDocument();
    document["answered"] = version.has_value();
    document["version"] = version ? JsonDocument(Utf8(*version)) : JsonDocument();
    document["versionWord"] = version ? JsonDocument(versionWord) : JsonDocument();
    WriteJson(out, document);
}

}  // namespace

int RunVersion(CommandContext& context, bool json, std::chrono::milliseconds wait)
{
    // Optional, so that the handlers are installed only when asked for; once installed they stay
    // until the function returns, by whichever path.
    std::optional<CScopedInterruptHandlers> handlers;
    if (context.takeOverSignals)
        handlers.emplace(context.interrupts);

    // Failures still write a JSON document, so a reader of the output gets the null fields beside
    // the exit code.
    const auto fail = [&](int text, std::optional<std::string> path, int code) {
        context.messages.Message(LoadText(text));
        if (json)
            WriteDocument(context.out, path, std::nullopt, 0);
        return code;
    };

    const ReceiverVersion answer =
        AskReceiverVersion(context, std::chrono::steady_clock::now() + wait, context.interrupts.Count());
    if (!answer.present) {
        // A scan that failed for a known reason states that reason first, then the general message
        // follows.
        if (answer.scanProblem.kind != HidFailureKind::None)
            context.messages.Message(ReceiverProblemText(answer.scanProblem));
        return fail(TextNoReceiver, std::nullopt, ExitNoDevice);
    }
    // Shares its exit code with a missing receiver; the message and the path tell them apart.
    if (!answer.opened)
        return fail(TextReceiverCannotBeOpened, answer.path, ExitNoDevice);
    if (answer.interrupted)
        return ExitInterrupted;
    if (!answer.versionWord)
        return fail(TextReceiverSilent, answer.path, ExitNoAnswer);

    const std::wstring version = StatusVersionText(*answer.versionWord);
    // The plain form is the bare version on a line, with no label, flushed at once.
    if (json)
        WriteDocument(context.out, answer.path, version, *answer.versionWord);
    else
        context.out << Utf8(version) << '\n' << std::flush;
    return ExitSuccess;
}
