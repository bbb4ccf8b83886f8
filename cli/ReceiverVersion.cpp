#include "cli/ReceiverVersion.h"

#include "app/UpdateApplication.h"
#include "cli/DeviceWait.h"
#include "cli/TerminalUser.h"

namespace {

constexpr std::uint32_t NoVersion = 0xFFFFFFFF;

}  // namespace

ReceiverVersion AskReceiverVersion(CommandContext& context, std::chrono::steady_clock::time_point deadline,
                                   int pressesBefore)
{
    ReceiverVersion answer;
    CTerminalUser user(context.messages);
    CUpdateApplication app(context.seams, user);
    // A drive-copy model has no version to ask for: the discovery then sees no receiver.
    const DeviceScan scan = app.ScanDevices();
    answer.scanProblem = scan.receiverProblem;
    if (scan.found != DeviceScan::Found::Receiver)
        return answer;
    answer.present = true;
    answer.path = scan.receiverPath;
    if (app.OpenReceiver().kind != HidFailureKind::None)
        return answer;
    answer.opened = true;

    app.QueryVersion();
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const WaitEnd end =
        WaitForDevice([&] { return app.State().versionWord || !app.WorkersRunning(); }, context.interrupts,
                      pressesBefore, 1, context.messages, {}, std::max(left, std::chrono::milliseconds::zero()));
    // The query's worker ends here, answered or not.
    app.Close();
    answer.versionWord = app.State().versionWord;
    answer.interrupted = end == WaitEnd::Interrupted && !answer.versionWord;
    return answer;
}

bool ReportsVersion(std::uint32_t versionWord, std::uint32_t imageVersion)
{
    return versionWord != NoVersion && (versionWord & 0xFFFF) == (imageVersion & 0xFFFF);
}
