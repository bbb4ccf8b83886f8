#pragma once
// Device arrivals and removals from a udev monitor: the production IDeviceWatcher.
#include "device/DeviceWatcher.h"

#include <condition_variable>
#include <mutex>
#include <thread>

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
    // With a handler, Start also starts a thread that waits on the descriptor and calls the
    // handler once per batch of waiting events (again only after TakeEvents has run).
    void SetEventsWaitingHandler(std::function<void()> handler) override;
    std::vector<std::uint32_t> TakeEvents() override;

private:
    void WaitForEvents(int stopFd);

    udev* m_Udev = nullptr;
    udev_monitor* m_Monitor = nullptr;

    std::function<void()> m_Handler;
    std::thread m_Waiter;
    int m_StopFd = -1;  // an eventfd that ends the waiter
    std::mutex m_WaitMutex;
    std::condition_variable m_Taken;
    bool m_Told = false;  // guarded by m_WaitMutex: the handler ran, TakeEvents has not yet
    bool m_Stopping = false;  // guarded by m_WaitMutex
};
