#pragma once
// Finding and waiting for the tool's windows from a test thread, with bounded waits that
// keep serving the messages other threads send to this one.
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

// Waits until pred holds, serving this thread's messages meanwhile; false after the limit.
inline bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

// A visible top-level window owned by owner that has a child control with this id; null when none.
inline HWND FindOwnedWindowWithControl(HWND owner, int controlId)
{
    struct Search {
        HWND owner;
        int id;
        HWND found;
    } search{owner, controlId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(parameter);
            if (IsWindowVisible(window) && GetWindow(window, GW_OWNER) == s.owner
                && GetDlgItem(window, s.id) != nullptr) {
                s.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A dialog of this process with this title; null when none.
inline HWND FindOwnDialog(const std::wstring& title)
{
    for (HWND window = FindWindowW(L"#32770", title.c_str()); window != nullptr;
         window = FindWindowExW(nullptr, window, L"#32770", title.c_str())) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId())
            return window;
    }
    return nullptr;
}

inline std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}
