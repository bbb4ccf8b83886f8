/*
 * Receives Windows device notifications on a thread of its own and queues them as the program's
 * events. Start launches Run and waits until it has reported its window and registration as
 * working or failed. From then on the message loop feeds WatcherWindowProc, which passes device
 * changes to OnDeviceChange; that fills the queue and calls the handler, and TakeEvents empties
 * the queue. The handler runs on the watcher's thread, so it must call neither Start nor Stop:
 * Stop joins that thread.
 */
#include "device/windows/NotificationDeviceWatcher.h"

#include "device/windows/HidApi.h"

#include <dbt.h>

namespace {

const wchar_t* const WindowClassName = L"OrvaneDeviceWatcher";

LRESULT CALLBACK WatcherWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DEVICECHANGE) {
        // Null for messages that arrive before Run has stored the watcher in the window.
        auto* watcher = reinterpret_cast<NotificationDeviceWatcher*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (watcher != nullptr)
            watcher->OnDeviceChange(static_cast<std::uint32_t>(LOWORD(wParam)), reinterpret_cast<const void*>(lParam));
        return TRUE;
    }
    // Stop posts WM_CLOSE because only the thread that made a window may destroy it. Destroying it
    // brings WM_DESTROY, whose quit message ends the loop in Run.
    if (message == WM_CLOSE) {
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterWatcherClass()
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WatcherWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = WindowClassName;
    // The class stays registered after a Stop, so a restart or a second watcher finds it there
    // already, which is as good as success.
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

NotificationDeviceWatcher::~NotificationDeviceWatcher()
{
    Stop();
}

bool NotificationDeviceWatcher::Start()
{
    std::lock_guard whole(m_StartStopMutex);
    {
        std::lock_guard lock(m_Mutex);
        if (m_State == State::Running)
            return true;
    }
    if (m_Thread.joinable())
        StopLocked();
    std::unique_lock lock(m_Mutex);
    m_State = State::Starting;
    m_Thread = std::thread(&NotificationDeviceWatcher::Run, this);
    // The wait releases m_Mutex, which Run needs to report its result. The predicate also covers a
    // Run that reports before the wait is reached.
    m_Ready.wait(lock, [this] { return m_State != State::Starting; });
    if (m_State == State::Running)
        return true;
    // Run returns by itself after a failure, so the join is short. The state stays Failed, and a
    // later Start tries again.
    lock.unlock();
    m_Thread.join();
    return false;
}

void NotificationDeviceWatcher::Run()
{
    HWND window = nullptr;
    HDEVNOTIFY registration = nullptr;
    if (RegisterWatcherClass())
        window = CreateWindowExW(0, WindowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (window != nullptr) {
        // Stored before the registration, so that the first notification already finds its
        // watcher.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // Every device interface class: HID interfaces give their arrival and removal, and any
        // interface coming or going stands for a device node change. A message-only window
        // gets no broadcasts, so the node changes are made from these.
        DEV_BROADCAST_DEVICEINTERFACE_W filter{};
        filter.dbcc_size = sizeof filter;
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        registration = RegisterDeviceNotificationW(window, &filter,
                                                   DEVICE_NOTIFY_WINDOW_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
    }
    {
        // Window and state change together: whoever sees Running under the lock also has a window
        // to close.
        std::lock_guard lock(m_Mutex);
        m_Window = registration != nullptr ? window : nullptr;
        m_State = registration != nullptr ? State::Running : State::Failed;
    }
    m_Ready.notify_all();
    if (registration == nullptr) {
        if (window != nullptr)
            DestroyWindow(window);
        return;
    }

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    UnregisterDeviceNotification(registration);
}

void NotificationDeviceWatcher::Stop()
{
    std::lock_guard whole(m_StartStopMutex);
    StopLocked();
}

void NotificationDeviceWatcher::StopLocked()
{
    {
        std::lock_guard lock(m_Mutex);
        if (m_Window != nullptr)
            PostMessageW(static_cast<HWND>(m_Window), WM_CLOSE, 0, 0);
        m_Window = nullptr;
    }
    // Joined without m_Mutex, because the thread may be in OnDeviceChange waiting for it. The
    // queue is cleared only after the join, when nothing can add to it.
    if (m_Thread.joinable())
        m_Thread.join();
    std::lock_guard lock(m_Mutex);
    m_State = State::Stopped;
    m_Events.clear();
}

int NotificationDeviceWatcher::Descriptor() const
{
    return -1;
}

void NotificationDeviceWatcher::SetEventsWaitingHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_Mutex);
    m_Handler = std::move(handler);
}

void NotificationDeviceWatcher::OnDeviceChange(std::uint32_t eventType, const void* data)
{
    const auto* header = static_cast<const DEV_BROADCAST_HDR*>(data);
    const bool arrival = eventType == DBT_DEVICEARRIVAL;
    const bool removal = eventType == DBT_DEVICEREMOVECOMPLETE;
    std::vector<std::uint32_t> events;
    if (eventType == DBT_DEVNODES_CHANGED) {
        events.push_back(DeviceNodesChanged);
    } else if ((arrival || removal) && header != nullptr && header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE) {
        // A HID arrival queues DeviceArrival and then DeviceNodesChanged; an interface of another
        // class queues DeviceNodesChanged alone.
        const auto* notice = static_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(data);
        GUID hidClass{};
        HidD_GetHidGuid(&hidClass);
        if (IsEqualGUID(notice->dbcc_classguid, hidClass))
            events.push_back(arrival ? DeviceArrival : DeviceRemoveComplete);
        events.push_back(DeviceNodesChanged);
    }
    if (events.empty())
        return;
    std::function<void()> handler;
    {
        std::lock_guard lock(m_Mutex);
        m_Events.insert(m_Events.end(), events.begin(), events.end());
        handler = m_Handler;
    }
    // A copy is called with the lock released, so the handler may call TakeEvents at once. It runs
    // for each message that queued something, so a later call can find the queue already emptied.
    if (handler)
        handler();
}

std::vector<std::uint32_t> NotificationDeviceWatcher::TakeEvents()
{
    std::lock_guard lock(m_Mutex);
    std::vector<std::uint32_t> events;
    events.swap(m_Events);
    return events;
}
