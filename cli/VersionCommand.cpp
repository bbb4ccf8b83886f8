// version: the receiver's firmware version through the core's version query, with a
// bounded wait.
#include "cli/CliCore.h"
#include "cli/Commands.h"
#include "cli/DeviceWait.h"
#include "cli/ExitCodes.h"
#include "cli/Json.h"
#include "cli/ReceiverProblem.h"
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
    CCliCore core(context.seams, user);
    const auto fail = [&](int text, std::optional<std::string> path, int code) {
        context.messages.Message(LoadText(text));
        if (json)
            WriteDocument(context.out, path, std::nullopt, 0);
        return code;
    };

    // A drive-copy model has no version to ask for: the discovery then sees no receiver.
    if (core.Hid.FindUpdateDevice() == 0 || core.Hid.DriveCopyMode != 0 || core.Hid.m_bDeviceFound == 0) {
        const HidFailure failure = core.Hid.ScanFailure();
        if (failure.kind != HidFailureKind::None)
            context.messages.Message(ReceiverProblemText(failure));
        return fail(TextNoReceiver, std::nullopt, ExitNoDevice);
    }
    const std::string path = core.Hid.DevicePath();
    if (core.Hid.OpenHidByPath() == 0)
        return fail(TextReceiverCannotBeOpened, path, ExitNoDevice);

    const int pressesBefore = context.interrupts.Count();
    core.Engine.StartVersionQuery();
    const WaitEnd end = WaitForDevice([&] { return user.StatusText() || !core.Engine.WorkersRunning(); },
                                      context.interrupts, pressesBefore, 1, context.messages, {}, wait);
    // The query's worker ends here, answered or not; the device is only read from.
    core.Engine.Shutdown();
    const std::optional<std::wstring> version = user.StatusText();
    if (end == WaitEnd::Interrupted && !version)
        return ExitInterrupted;
    if (!version)
        return fail(TextReceiverSilent, path, ExitNoAnswer);

    if (json)
        WriteDocument(context.out, path, version, core.Engine.Context().LoopSentinel);
    else
        context.out << Utf8(*version) << '\n' << std::flush;
    return ExitSuccess;
}
