#pragma once
// A device watcher the test feeds: Post queues events, calls the events-waiting handler and,
// on Linux, makes the descriptor (a real eventfd, so a QSocketNotifier can watch it)
// readable; TakeEvents drains both. Start can be made to fail, and its calls are counted.
// Thread-safe.
#include "device/DeviceWatcher.h"

#include <atomic>
#include <mutex>

class FakeDeviceWatcher : public IDeviceWatcher {
public:
    FakeDeviceWatcher() = default;
    ~FakeDeviceWatcher() override;
    FakeDeviceWatcher(const FakeDeviceWatcher&) = delete;
    FakeDeviceWatcher& operator=(const FakeDeviceWatcher&) = delete;

    void SetStartFails(bool fails) { m_StartFails = fails; }
    std::size_t StartCount() const { return m_StartCount; }
    std::size_t StopCount() const { return m_StopCount; }
    bool Started() const;

    // Queues events as the system would report them (ignored while not started).
    void Post(const std::vector<std::uint32_t>& events);
    // A HID interface added or removed, or another device node changed.
    void PostHidArrival() { Post({DeviceArrival, DeviceNodesChanged}); }
    void PostHidRemoval() { Post({DeviceRemoveComplete, DeviceNodesChanged}); }
    void PostNodesChanged() { Post({DeviceNodesChanged}); }

    bool Start() override;
    void Stop() override;
    int Descriptor() const override;
    void SetEventsWaitingHandler(std::function<void()> handler) override;
    std::vector<std::uint32_t> TakeEvents() override;

private:
    void CloseDescriptor();

    mutable std::mutex m_Mutex;
    bool m_Started = false;
    int m_Fd = -1;
    std::function<void()> m_Handler;
    std::vector<std::uint32_t> m_Events;
    std::atomic<bool> m_StartFails{false};
    std::atomic<std::size_t> m_StartCount{0};
    std::atomic<std::size_t> m_StopCount{0};
};
