#pragma once
// Device arrivals and removals from a udev monitor: the production IDeviceWatcher.
#include "device/DeviceWatcher.h"

struct udev;
struct udev_monitor;

class UdevDeviceWatcher final : public IDeviceWatcher {
public:
    UdevDeviceWatcher() = default;
    ~UdevDeviceWatcher() override;
    UdevDeviceWatcher(const UdevDeviceWatcher&) = delete;
    UdevDeviceWatcher& operator=(const UdevDeviceWatcher&) = delete;

    // Listens to hidraw nodes (the HID interfaces the channel opens), hid devices and USB
    // devices. Starting a started watcher keeps it running.
    bool Start() override;
    void Stop() override;
    int Descriptor() const override;
    std::vector<std::uint32_t> TakeEvents() override;

private:
    udev* m_Udev = nullptr;
    udev_monitor* m_Monitor = nullptr;
};
