#pragma once
// Device arrivals and removals, as the events the main window reacts to.
#include <cstdint>
#include <vector>

// Event types, as the window's device-change handler receives them.
constexpr std::uint32_t DeviceNodesChanged = 7;          // any device node added or removed
constexpr std::uint32_t DeviceArrival = 0x8000;          // a HID interface arrived
constexpr std::uint32_t DeviceRemoveComplete = 0x8004;   // a HID interface went away

class IDeviceWatcher {
public:
    virtual ~IDeviceWatcher() = default;

    // Starts watching HID interfaces and USB devices; false when that is not possible.
    virtual bool Start() = 0;
    virtual void Stop() = 0;

    // A descriptor that turns readable while events wait; -1 when not started.
    virtual int Descriptor() const = 0;

    // Takes the waiting events, in order: a HID interface added gives DeviceArrival then
    // DeviceNodesChanged, removed gives DeviceRemoveComplete then DeviceNodesChanged, any
    // other device node added or removed gives DeviceNodesChanged.
    virtual std::vector<std::uint32_t> TakeEvents() = 0;
};

// The window that receives the device-change events (the main dialog). Told once, when the
// registration succeeds, which watcher to listen to; it watches the descriptor on its own
// thread and hands each event to its device-change handler.
class IDeviceNotifyWindow {
public:
    virtual ~IDeviceNotifyWindow() = default;
    virtual void ListenForDeviceChanges(IDeviceWatcher& watcher) = 0;
};
