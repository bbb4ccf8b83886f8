/*
 * Runs a hidden window on its own thread and turns the end of the session into one callback. The
 * constructor starts the thread and waits until Run has stored the window, or its absence, under
 * the mutex. From then on WindowProc gets its object from the window's user data and calls m_OnEnd
 * on that thread. The destructor posts WM_CLOSE, which leads through WM_DESTROY and WM_QUIT to the
 * end of the loop, and then joins.
 */
#include "cli/windows/SessionEndWindow.h"

#include <utility>

CSessionEndWindow::CSessionEndWindow(std::function<void(StopReason)> onEnd)
    : m_OnEnd(std::move(onEnd))
{
    m_Thread = std::thread(&CSessionEndWindow::Run, this);
    std::unique_lock lock(m_Mutex);
    // The predicate covers a thread that notifies before this wait begins, as well as spurious
    // wakeups.
    m_Made.wait(lock, [this] { return m_Started; });
}

CSessionEndWindow::~CSessionEndWindow()
{
    {
        // Only the thread that created a window may destroy it, so the close is posted rather than
        // done here.
        std::lock_guard lock(m_Mutex);
        if (m_Window != nullptr)
            PostMessageW(m_Window, WM_CLOSE, 0, 0);
    }
    m_Thread.join();
}

LRESULT CALLBACK CSessionEndWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null for messages sent during CreateWindowExW, before Run has stored the pointer.
    auto* self = reinterpret_cast<CSessionEndWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // A wParam of FALSE means the session's end was cancelled, so nothing is reported.
        if (wParam != FALSE && self != nullptr)
            self->m_OnEnd((lParam & ENDSESSION_LOGOFF) != 0 ? StopReason::LoggingOff : StopReason::ShuttingDown);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void CSessionEndWindow::Run()
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = SessionEndWindowClass;
    HWND window = nullptr;
    // The class stays registered after a window is gone, so a later object in the same process
    // finds it there and uses it.
    if (RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) {
        // A top-level window that is never shown: a message-only window would not be told.
        window = CreateWindowExW(0, SessionEndWindowClass, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    }
    if (window != nullptr)
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    {
        std::lock_guard lock(m_Mutex);
        m_Window = window;
        m_Started = true;
    }
    m_Made.notify_all();
    if (window == nullptr)
        return;
    MSG message;
    // The comparison with 0 ends the loop both on WM_QUIT (0) and on an error (-1).
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    std::lock_guard lock(m_Mutex);
    m_Window = nullptr;
}
