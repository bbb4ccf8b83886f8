#pragma once
// A window of this process found by its class, as the system would address it. Test programs
// that run at the same time under one Wine server see each other's windows.
#include <windows.h>

// parent: HWND_MESSAGE for message-only windows, nullptr for top-level ones.
inline HWND OwnWindowOfClass(HWND parent, const wchar_t* className)
{
    HWND window = nullptr;
    while ((window = FindWindowExW(parent, window, className, nullptr)) != nullptr) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId())
            return window;
    }
    return nullptr;
}
