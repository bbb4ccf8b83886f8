#include "device/linux/UdevDeviceWatcher.h"

#include "device/linux/DeviceEventMapping.h"

#include <libudev.h>

#include <fcntl.h>

UdevDeviceWatcher::~UdevDeviceWatcher()
{
    Stop();
}

bool UdevDeviceWatcher::Start()
{
    if (m_Monitor != nullptr) return true;
    m_Udev = udev_new();
    if (m_Udev == nullptr) return false;
    m_Monitor = udev_monitor_new_from_netlink(m_Udev, "udev");
    bool ok = m_Monitor != nullptr &&
              udev_monitor_filter_add_match_subsystem_devtype(m_Monitor, "hidraw", nullptr) >= 0 &&
              udev_monitor_filter_add_match_subsystem_devtype(m_Monitor, "hid", nullptr) >= 0 &&
              udev_monitor_filter_add_match_subsystem_devtype(m_Monitor, "usb", "usb_device") >= 0 &&
              udev_monitor_enable_receiving(m_Monitor) >= 0;
    if (ok) {
        // TakeEvents drains until nothing is left; it must never block the GUI thread.
        const int fd = udev_monitor_get_fd(m_Monitor);
        const int flags = fcntl(fd, F_GETFL);
        ok = flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) >= 0;
    }
    if (!ok) Stop();
    return ok;
}

void UdevDeviceWatcher::Stop()
{
    if (m_Monitor != nullptr) udev_monitor_unref(m_Monitor);
    if (m_Udev != nullptr) udev_unref(m_Udev);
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
    if (m_Monitor == nullptr) return events;
    while (udev_device* device = udev_monitor_receive_device(m_Monitor)) {
        const char* action = udev_device_get_action(device);
        const char* subsystem = udev_device_get_subsystem(device);
        for (const std::uint32_t event : DeviceChangeEvents(action != nullptr ? action : "",
                                                            subsystem != nullptr ? subsystem : ""))
            events.push_back(event);
        udev_device_unref(device);
    }
    return events;
}
