#pragma once
// Device arrivals and removals from RegisterDeviceNotificationW: the production
// IDeviceWatcher on Windows. The notifications go to a message-only window that the watcher
// keeps on its own thread; the front end's window is not needed, and a front end without a
// window (the terminal) is told the same way.
#include "device/DeviceWatcher.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class NotificationDeviceWatcher final : public IDeviceWatcher {
public:
    NotificationDeviceWatcher() = default;
    ~NotificationDeviceWatcher() override;
    NotificationDeviceWatcher(const NotificationDeviceWatcher&) = delete;
    NotificationDeviceWatcher& operator=(const NotificationDeviceWatcher&) = delete;

    // Starts the thread, its window and the registration for every device interface class;
    // false when any of them fails. Starting a started watcher keeps it running. Start and
    // Stop may be called from any threads, also at the same time.
    bool Start() override;
    void Stop() override;
    // There is no descriptor on Windows: -1. Listeners use the events-waiting handler.
    int Descriptor() const override;
    void SetEventsWaitingHandler(std::function<void()> handler) override;
    std::vector<std::uint32_t> TakeEvents() override;

    // Queues the events one device-change message stands for (called on the watcher's thread).
    void OnDeviceChange(std::uint32_t eventType, const void* data);

private:
    void Run();
    // Stop, with m_StartStopMutex held.
    void StopLocked();

    // Start and Stop one at a time, each whole: a Stop that comes while a Start is still
    // starting waits for it, then finds the window to close (else it would join a message
    // loop that nobody ends). Never taken on the watcher's thread.
    std::mutex m_StartStopMutex;
    std::thread m_Thread;  // guarded by m_StartStopMutex
    void* m_Window = nullptr;  // HWND, owned by the thread; guarded by m_Mutex

    std::mutex m_Mutex;
    std::condition_variable m_Ready;
    enum class State { Stopped, Starting, Running, Failed } m_State = State::Stopped;  // guarded
    std::vector<std::uint32_t> m_Events;  // guarded by m_Mutex
    std::function<void()> m_Handler;  // guarded by m_Mutex; called outside it
};
