#include "cli/ReceiverVersion.h"

#include "cli/DeviceWait.h"
#include "cli/TerminalUser.h"

ReceiverVersion AskReceiverVersion(CommandContext& context, std::chrono::milliseconds wait)
{
    ReceiverVersion answer;
    CTerminalUser user(context.messages);
    CUpdateApplication app(context.seams, user);
    answer.scan = app.ScanDevices();
    if (answer.scan.found != DeviceScan::Found::Receiver) {
        answer.result = ReceiverVersion::Result::NoReceiver;
        return answer;
    }
    answer.openFailure = app.OpenReceiver();
    if (answer.openFailure.kind != HidFailureKind::None) {
        answer.result = ReceiverVersion::Result::CannotOpen;
        return answer;
    }

    const int pressesBefore = context.interrupts.Count();
    app.QueryVersion();
    const WaitEnd end = WaitForDevice([&] { return app.State().versionWord || !app.WorkersRunning(); },
                                      context.interrupts, pressesBefore, 1, context.messages, {}, wait);
    // The query's worker ends here, answered or not; the device is only read from.
    app.Close();
    const AppState state = app.State();
    if (state.versionWord) {
        answer.result = ReceiverVersion::Result::Answered;
        answer.versionWord = state.versionWord;
        answer.text = state.statusText;
    } else {
        answer.result =
            end == WaitEnd::Interrupted ? ReceiverVersion::Result::Interrupted : ReceiverVersion::Result::NoAnswer;
    }
    return answer;
}

std::optional<std::uint32_t> ReceiverHundredths(std::uint32_t versionWord)
{
    if (versionWord == 0xFFFFFFFFu)
        return std::nullopt;
    return versionWord & 0xFFFFu;  // the high half is not shown, nor compared
}
