#pragma once
// On Windows the main window itself hears of device changes: the system sends every
// top-level window WM_DEVICECHANGE for device-node changes (7), and the window registers for
// arrivals and removals of HID interfaces (0x8000, 0x8004) when CHid hands it the watcher.
// So this watcher has nothing of its own to watch: it starts at once and never holds events.
#include "device/DeviceWatcher.h"

#include <functional>

class CWindowDeviceWatcher : public IDeviceWatcher {
public:
    bool Start() override { return true; }
    void Stop() override {}
    int Descriptor() const override { return -1; }
    void SetEventsWaitingHandler(std::function<void()> /*handler*/) override {}
    std::vector<std::uint32_t> TakeEvents() override { return {}; }
};
