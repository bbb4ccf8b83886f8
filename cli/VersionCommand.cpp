// version: the receiver's firmware version through the core's version query, with a
// bounded wait.
#include "app/UpdateApplication.h"
#include "cli/Commands.h"
#include "cli/DeviceWait.h"
#include "cli/ExitCodes.h"
#include "cli/Json.h"
#include "cli/ReceiverProblem.h"
#include "cli/StopReason.h"
#include "cli/TerminalUser.h"
#include "cli/Utf8.h"
#include "common/Texts.h"

#include <optional>

namespace {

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
    std::optional<CScopedInterruptHandlers> handlers;
    if (context.takeOverSignals)
        handlers.emplace(context.interrupts);

    CTerminalUser user(context.messages);
    CUpdateApplication app(context.seams, user);
    const auto fail = [&](int text, std::optional<std::string> path, int code) {
        context.messages.Message(LoadText(text));
        if (json)
            WriteDocument(context.out, path, std::nullopt, 0);
        return code;
    };

    // A drive-copy model has no version to ask for: the discovery then sees no receiver.
    const DeviceScan scan = app.ScanDevices();
    if (scan.found != DeviceScan::Found::Receiver) {
        if (scan.receiverProblem.kind != HidFailureKind::None)
            context.messages.Message(ReceiverProblemText(scan.receiverProblem));
        return fail(TextNoReceiver, std::nullopt, ExitNoDevice);
    }
    if (app.OpenReceiver().kind != HidFailureKind::None)
        return fail(TextReceiverCannotBeOpened, scan.receiverPath, ExitNoDevice);

    const int pressesBefore = context.interrupts.Count();
    app.QueryVersion();
    const WaitEnd end = WaitForDevice([&] { return app.State().versionWord || !app.WorkersRunning(); },
                                      context.interrupts, pressesBefore, 1, context.messages, {}, wait);
    // The query's worker ends here, answered or not; the device is only read from.
    app.Close();
    const AppState state = app.State();
    if (end == WaitEnd::Interrupted && !state.versionWord) {
        TellStopReason(context.messages, context.interrupts);
        return InterruptedExitCode(context.interrupts);
    }
    if (!state.versionWord)
        return fail(TextReceiverSilent, scan.receiverPath, ExitNoAnswer);

    if (json)
        WriteDocument(context.out, scan.receiverPath, state.statusText, *state.versionWord);
    else
        context.out << Utf8(state.statusText) << '\n' << std::flush;
    return ExitSuccess;
}
