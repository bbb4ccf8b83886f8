/*
 * Waits by looking first and sleeping afterwards: a scan, a device listing or a drive search runs,
 * and WaitForChange is entered only if the awaited state isn't there yet. The Ctrl-C count is read
 * once before each loop, so a press during a look still ends the wait at the next sleep. The scans
 * share m_Reported, which outlives a single wait and keeps an unusable receiver from being
 * reported at every look.
 */
#include "cli/DeviceArrivals.h"

#include "cli/ReceiverProblem.h"
#include "cli/TerminalUser.h"
#include "common/Texts.h"
#include "drivecopy/DeviceDrive.h"

#include <algorithm>
#include <cstdio>

namespace {

// How often the drives are looked at while a drive-copy model's drive is awaited.
constexpr std::chrono::milliseconds DriveLook{250};

std::wstring UsbId(std::uint16_t vendorId, std::uint16_t productId)
{
    // The longest result, such as "ffff:ffff", takes nine characters and the terminator.
    wchar_t text[16];
    std::swprintf(text, sizeof text / sizeof text[0], L"%04x:%04x", vendorId, productId);
    return text;
}

// "Waiting for an update device: the receiver fff0:0001 or a drive-copy model fff0:0002, ..."
std::wstring WaitingText(const DeviceTable& table)
{
    std::wstring driveCopyModels;
    for (const std::uint16_t productId : table.driveCopyProductIds)
        driveCopyModels += (driveCopyModels.empty() ? L"" : L", ") + UsbId(table.vendorId, productId);
    return LoadText(TextWaitingForDevice, {UsbId(table.vendorId, table.receiverProductId), driveCopyModels});
}

// Callers handle Changed before this; passed here, it would come out as TimedOut.
WaitEnd WaitEndOf(CDeviceChanges::Wake wake)
{
    return wake == CDeviceChanges::Wake::Interrupted ? WaitEnd::Interrupted : WaitEnd::TimedOut;
}

}  // namespace

CDeviceArrivals::CDeviceArrivals(CommandContext& context)
    : m_Context(context)
    , m_Changes(context.deviceChanges, context.messages)
{
}

CDeviceChanges::Wake CDeviceArrivals::WaitForChange(std::optional<Clock::time_point> deadline, int pressesBefore)
{
    return m_Changes.WaitForChange(deadline, m_Context.interrupts, pressesBefore);
}

DeviceScan CDeviceArrivals::Scan()
{
    CTerminalUser user(m_Context.messages);
    CUpdateApplication app(m_Context.seams, user);
    const DeviceScan scan = app.ScanDevices();
    std::set<std::string> unusable;
    // In every other case unusable stays empty, so the erase below forgets all reported paths.
    if (scan.found == DeviceScan::Found::Nothing && scan.receiverProblem.kind != HidFailureKind::None) {
        for (const UpdateDeviceEntry& entry : app.ListDevices()) {
            if (entry.kind != UpdateDeviceKind::Receiver || entry.opens)
                continue;
            unusable.insert(entry.path);
            // insert yields true only for a path not yet in the set, which limits the message to
            // the first scan that meets it.
            if (m_Reported.insert(entry.path).second)
                m_Context.messages.Message(ReceiverProblemText(entry.failure));
        }
    }
    // A path that is no longer unusable in this scan is dropped, so the same path failing later is
    // reported anew.
    std::erase_if(m_Reported, [&](const std::string& path) { return unusable.count(path) == 0; });
    return scan;
}

WaitEnd CDeviceArrivals::WaitForDevice(std::optional<Clock::time_point> deadline, DeviceScan& found)
{
    const int pressesBefore = m_Context.interrupts.Count();
    bool told = false;
    for (;;) {
        found = Scan();
        if (found.found != DeviceScan::Found::Nothing)
            return WaitEnd::Done;
        // Told only after a scan has come up empty; without a table there are no ids to name and
        // the wait stays silent.
        if (!told && m_Context.seams.deviceTable.table) {
            told = true;
            m_Context.messages.Message(WaitingText(*m_Context.seams.deviceTable.table));
        }
        const CDeviceChanges::Wake wake = WaitForChange(deadline, pressesBefore);
        if (wake != CDeviceChanges::Wake::Changed)
            return WaitEndOf(wake);
    }
}

WaitEnd CDeviceArrivals::WaitUntilGone(const DeviceScan& device)
{
    const int pressesBefore = m_Context.interrupts.Count();
    for (;;) {
        CTerminalUser user(m_Context.messages);
        CUpdateApplication app(m_Context.seams, user);
        const std::vector<UpdateDeviceEntry> attached = app.ListDevices();
        // A receiver counts as present only at its own path, even if it no longer opens, while any
        // attached drive-copy model keeps the wait going.
        const bool there = std::any_of(attached.begin(), attached.end(), [&](const UpdateDeviceEntry& entry) {
            return device.found == DeviceScan::Found::DriveCopyModel
                       ? entry.kind == UpdateDeviceKind::DriveCopyModel
                       : entry.kind == UpdateDeviceKind::Receiver && entry.path == device.receiverPath;
        });
        if (!there)
            return WaitEnd::Done;
        // With no deadline, only a change or Ctrl-C ends this sleep.
        const CDeviceChanges::Wake wake = WaitForChange(std::nullopt, pressesBefore);
        if (wake != CDeviceChanges::Wake::Changed)
            return WaitEndOf(wake);
    }
}

WaitEnd CDeviceArrivals::WaitForDrive(Clock::time_point deadline)
{
    const int pressesBefore = m_Context.interrupts.Count();
    bool told = false;
    for (;;) {
        if (!FindDeviceDrive(m_Context.seams.volumes).empty())
            return WaitEnd::Done;
        // The deadline is tested here because a TimedOut from the sleep below may mean only that
        // one short look interval is over.
        if (Clock::now() >= deadline)
            return WaitEnd::TimedOut;
        if (!told) {
            told = true;
            m_Context.messages.Message(LoadText(TextWaitingForDrive));
        }
        // With 100 ms left the sleep lasts at most 100 ms, otherwise at most 250 ms; the drives
        // are then searched once more before the deadline is tested.
        if (WaitForChange(std::min(deadline, Clock::now() + DriveLook), pressesBefore)
            == CDeviceChanges::Wake::Interrupted)
            return WaitEnd::Interrupted;
    }
}
