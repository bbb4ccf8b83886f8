#pragma once
// Waiting on the terminal for an update device to come, for one to go, and for a drive-copy
// model's drive to be mounted. The discovery looks again at each device change the system
// reports (CDeviceChanges), never in a tight loop.
#include "app/UpdateApplication.h"
#include "cli/Commands.h"
#include "cli/DeviceChanges.h"
#include "cli/DeviceWait.h"

#include <chrono>
#include <optional>
#include <set>
#include <string>

class CDeviceArrivals {
public:
    using Clock = std::chrono::steady_clock;

    // Follows the device changes from now on.
    explicit CDeviceArrivals(CommandContext& context);

    // Until the discovery finds an update device (then in found), the deadline passes or
    // Ctrl-C is pressed. Says once that it waits and for which ids. A receiver that is listed
    // with its ids but may not be opened (no udev rule) is reported once, with its fix, and
    // waited past; it is reported again if it comes back after it has gone.
    WaitEnd WaitForDevice(std::optional<Clock::time_point> deadline, DeviceScan& found);
    // Until the discovery no longer sees the device (the receiver at its path, or a drive-copy
    // model), or Ctrl-C.
    WaitEnd WaitUntilGone(const DeviceScan& device);
    // Until a drive-copy model's drive is mounted (it is, a moment after the device arrives),
    // the deadline passes or Ctrl-C. Mounting is no device change the watcher reports, so the
    // drives are also looked at a few times a second.
    WaitEnd WaitForDrive(Clock::time_point deadline);
    // Until the next device change, the deadline or Ctrl-C pressed since pressesBefore.
    CDeviceChanges::Wake WaitForChange(std::optional<Clock::time_point> deadline, int pressesBefore);

private:
    DeviceScan Scan();

    CommandContext& m_Context;
    CDeviceChanges m_Changes;
    std::set<std::string> m_Reported;  // receivers reported as not usable, while they stay listed
};
