#pragma once
// Device changes as the terminal follows them while it waits for a device: the system's
// device watcher (a udev monitor on Linux, device notifications on Windows) wakes the waiter,
// as it tells the windows, and the waiter scans again. Nothing is scanned between changes.
// Where no watcher can be started (or there is none: a replay), the waiter is woken once a
// second instead, and says so once.
#include "cli/Interrupts.h"
#include "cli/TerminalOutput.h"
#include "device/DeviceWatcher.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

class CDeviceChanges {
public:
    using Clock = std::chrono::steady_clock;
    enum class Wake { Changed, TimedOut, Interrupted };

    // Starts following the changes at once, so that none between now and the first wait is lost.
    CDeviceChanges(IDeviceWatcher* watcher, CTerminalOutput& messages);
    // Stops the watcher.
    ~CDeviceChanges();
    CDeviceChanges(const CDeviceChanges&) = delete;
    CDeviceChanges& operator=(const CDeviceChanges&) = delete;

    // Waits until a device has changed, the deadline has passed, or Ctrl-C has been pressed
    // since the count stood at pressesBefore.
    Wake WaitForChange(std::optional<Clock::time_point> deadline, const CInterrupts& interrupts, int pressesBefore);

private:
    IDeviceWatcher* m_Watcher;
    CTerminalOutput& m_Messages;
    bool m_Following = false;
    bool m_Told = false;  // that changes are not followed
    Clock::time_point m_NextLook;  // without a watcher: when to look again

    std::mutex m_Mutex;
    std::condition_variable m_Reported;
    bool m_Waiting = false;  // guarded by m_Mutex: the watcher has events waiting
};
