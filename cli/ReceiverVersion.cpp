/*
 * Asks the attached receiver for its version and compares version words with an image's. The
 * question runs in a fixed order on an application object of its own: scan, open, query, wait,
 * close, and only then read the state. A scan or an open that fails returns early with its result,
 * so a query is sent only on an open channel.
 */
#include "cli/ReceiverVersion.h"

#include "cli/DeviceWait.h"
#include "cli/TerminalUser.h"

#include <algorithm>

namespace {

constexpr std::uint32_t NoVersion = 0xFFFFFFFF;

}  // namespace

ReceiverVersion AskReceiverVersion(CommandContext& context, std::chrono::steady_clock::time_point deadline,
                                   int pressesBefore)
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

    app.QueryVersion();
    // Scanning and opening have already used up part of the time, so the rest may be negative; it
    // is raised to zero before the wait.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The wait also ends when no worker is running any more, so a receiver that has gone does not
    // hold the user until the deadline.
    const WaitEnd end =
        WaitForDevice([&] { return app.State().versionWord || !app.WorkersRunning(); }, context.interrupts,
                      pressesBefore, 1, context.messages, {}, std::max(left, std::chrono::milliseconds::zero()));
    // The query's worker ends here, answered or not; the device is only read from.
    app.Close();
    const AppState state = app.State();
    // The version word is looked at before the way the wait ended, so an answer that is there
    // counts even when Ctrl-C was pressed as well.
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

ReceiverVersion AskReceiverVersion(CommandContext& context, std::chrono::milliseconds wait)
{
    // The presses are counted at the call, so an earlier Ctrl-C does not end this wait.
    return AskReceiverVersion(context, std::chrono::steady_clock::now() + wait, context.interrupts.Count());
}

std::optional<std::uint32_t> ReceiverHundredths(std::uint32_t versionWord)
{
    if (versionWord == NoVersion)
        return std::nullopt;
    // For example, 0x0001007B gives 0x7B, which is 123 and stands for version 1.23.
    return versionWord & 0xFFFFu;  // the high half is not shown, nor compared
}

bool ReportsVersion(std::uint32_t versionWord, std::uint32_t imageVersion)
{
    // The explicit test is needed because the low half of NoVersion is 0xFFFF and would match an
    // image version with the same low bits.
    return versionWord != NoVersion && (versionWord & 0xFFFF) == (imageVersion & 0xFFFF);
}
