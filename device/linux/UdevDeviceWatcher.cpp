/*
 * Turns udev messages into the program's device change events. Start opens the monitor and, when a
 * handler was set, a thread that sleeps in poll; on a message it calls the handler, then waits
 * until TakeEvents has drained the monitor. The thread itself takes no events. Without a handler
 * the caller watches Descriptor and calls TakeEvents. Stop ends the thread before it releases what
 * the thread uses.
 */
#include "device/linux/UdevDeviceWatcher.h"

#include "device/linux/DeviceEventMapping.h"

#include <libudev.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

UdevDeviceWatcher::~UdevDeviceWatcher()
{
    Stop();
}

bool UdevDeviceWatcher::Start()
{
    if (m_Monitor != nullptr)
        return true;
    m_Udev = udev_new();
    if (m_Udev == nullptr)
        return false;
    // The "udev" source reports a device after the udev rules have run for it, not as soon as the
    // kernel sees it.
    m_Monitor = udev_monitor_new_from_netlink(m_Udev, "udev");
    bool ok = m_Monitor != nullptr && udev_monitor_filter_add_match_subsystem_devtype(m_Monitor, "hidraw", nullptr) >= 0
              && udev_monitor_filter_add_match_subsystem_devtype(m_Monitor, "hid", nullptr) >= 0
              && udev_monitor_filter_add_match_subsystem_devtype(m_Monitor, "usb", "usb_device") >= 0
              && udev_monitor_enable_receiving(m_Monitor) >= 0;
    if (ok) {
        // TakeEvents drains until nothing is left; it must never block the GUI thread.
        const int fd = udev_monitor_get_fd(m_Monitor);
        const int flags = fcntl(fd, F_GETFL);
        ok = flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) >= 0;
    }
    if (ok && m_Handler) {
        m_StopFd = eventfd(0, EFD_CLOEXEC);
        ok = m_StopFd >= 0;
        if (ok) {
            // An earlier Stop leaves m_Stopping true, and a restarted waiter would then quit after
            // its first handler call.
            m_Stopping = false;
            m_Told = false;
            m_Waiter = std::thread(&UdevDeviceWatcher::WaitForEvents, this, m_StopFd);
        }
    }
    if (!ok)
        Stop();
    return ok;
}

void UdevDeviceWatcher::SetEventsWaitingHandler(std::function<void()> handler)
{
    // Set it before Start: only Start looks whether a thread is needed, and the waiter reads
    // m_Handler without a lock.
    m_Handler = std::move(handler);
}

void UdevDeviceWatcher::WaitForEvents(int stopFd)
{
    const int monitorFd = udev_monitor_get_fd(m_Monitor);
    for (;;) {
        pollfd fds[2] = {{monitorFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        // After EINTR both revents are still zero, so the loop simply polls again.
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        {
            std::lock_guard lock(m_WaitMutex);
            m_Told = true;  // before the handler: the listener may take the events at once
        }
        m_Handler();
        // The descriptor stays readable until the events are taken: wait for that.
        std::unique_lock lock(m_WaitMutex);
        m_Taken.wait(lock, [this] { return !m_Told || m_Stopping; });
        if (m_Stopping)
            return;
    }
}

void UdevDeviceWatcher::Stop()
{
    // The waiter sleeps either on m_Taken or in poll, so both are woken: the flag and notify end
    // the first, the eventfd the second. The handler must not call Stop, which would join its own
    // thread.
    if (m_Waiter.joinable()) {
        {
            std::lock_guard lock(m_WaitMutex);
            m_Stopping = true;
        }
        m_Taken.notify_all();
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_StopFd, &one, sizeof one);
        m_Waiter.join();
    }
    if (m_StopFd >= 0)
        close(m_StopFd);
    m_StopFd = -1;
    if (m_Monitor != nullptr)
        udev_monitor_unref(m_Monitor);
    if (m_Udev != nullptr)
        udev_unref(m_Udev);
    m_Monitor = nullptr;
    m_Udev = nullptr;
}

int UdevDeviceWatcher::Descriptor() const
{
    return m_Monitor != nullptr ? udev_monitor_get_fd(m_Monitor) : -1;
}

std::vector<std::uint32_t> UdevDeviceWatcher::TakeEvents()
{
    std::vector<std::uint32_t> events;
    if (m_Monitor == nullptr)
        return events;
    while (udev_device* device = udev_monitor_receive_device(m_Monitor)) {
        const char* action = udev_device_get_action(device);
        const char* subsystem = udev_device_get_subsystem(device);
        for (const std::uint32_t event :
             DeviceChangeEvents(action != nullptr ? action : "", subsystem != nullptr ? subsystem : ""))
            events.push_back(event);
        udev_device_unref(device);
    }
    {
        // Cleared only after the drain, or the waiter could report events that are just being
        // taken. One that arrives in between keeps the descriptor readable, so the next poll
        // reports it.
        std::lock_guard lock(m_WaitMutex);
        m_Told = false;
    }
    m_Taken.notify_all();
    return events;
}
