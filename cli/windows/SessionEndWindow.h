#pragma once
// A hidden window on a thread of its own that hears the end of the user's session. A program
// that uses windows (this one does: the device watcher and the system's dialogs load them) is
// told of logoff and shutdown only through these window messages, not through the console's
// logoff and shutdown events. It does not refuse the end (WM_QUERYENDSESSION answers yes);
// when the session really ends (WM_ENDSESSION) it calls onEnd on its thread, and Windows ends
// the process once onEnd has returned.
#include "cli/Interrupts.h"

#include <windows.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The window's class, by which tests find it.
constexpr const wchar_t* SessionEndWindowClass = L"OrvaneUpdateCliSessionEnd";

class CSessionEndWindow {
public:
    // onEnd: LoggingOff or ShuttingDown. The window exists once the constructor returns
    // (unless the system refused to make it).
    explicit CSessionEndWindow(std::function<void(StopReason)> onEnd);
    ~CSessionEndWindow();
    CSessionEndWindow(const CSessionEndWindow&) = delete;
    CSessionEndWindow& operator=(const CSessionEndWindow&) = delete;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Run();

    std::function<void(StopReason)> m_OnEnd;
    std::mutex m_Mutex;
    std::condition_variable m_Made;
    bool m_Started = false;  // guarded by m_Mutex
    HWND m_Window = nullptr;  // guarded by m_Mutex
    std::thread m_Thread;
};
