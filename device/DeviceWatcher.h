#pragma once
// Device arrivals and removals, as the events the main window reacts to.
#include <cstdint>
#include <functional>
#include <vector>

// Event types, as the window's device-change handler receives them.
constexpr std::uint32_t DeviceNodesChanged = 7;  // any device node added or removed
constexpr std::uint32_t DeviceArrival = 0x8000;  // a HID interface arrived
constexpr std::uint32_t DeviceRemoveComplete = 0x8004;  // a HID interface went away

class IDeviceWatcher {
public:
    virtual ~IDeviceWatcher() = default;

    // Starts watching HID interfaces and USB devices; false when that is not possible.
    virtual bool Start() = 0;
    virtual void Stop() = 0;

    // A descriptor that turns readable while events wait; -1 when not started, and always -1
    // where the system gives none to wait on (Windows). A listener then uses the handler below.
    virtual int Descriptor() const = 0;

    // Called on a thread of the watcher's own each time events have come to wait, from Start
    // to Stop; the listener then takes them with TakeEvents on its own thread. The handler
    // must return quickly and must not call back into the watcher. Set it before Start; an
    // empty handler turns the calls off. Works on every platform, with or without Descriptor.
    virtual void SetEventsWaitingHandler(std::function<void()> handler) = 0;

    // Takes the waiting events, in order: a HID interface added gives DeviceArrival then
    // DeviceNodesChanged, removed gives DeviceRemoveComplete then DeviceNodesChanged, any
    // other device node added or removed gives DeviceNodesChanged.
    virtual std::vector<std::uint32_t> TakeEvents() = 0;
};

// The window that receives the device-change events (the main dialog). Told once, when the
// registration succeeds, which watcher to listen to; it watches the descriptor (or takes the
// events-waiting calls) and hands each event to its device-change handler on its own thread.
class IDeviceNotifyWindow {
public:
    virtual ~IDeviceNotifyWindow() = default;
    virtual void ListenForDeviceChanges(IDeviceWatcher& watcher) = 0;
};
