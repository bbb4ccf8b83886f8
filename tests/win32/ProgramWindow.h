#pragma once
// Starting orvane-update.exe as a user does, from its own folder, and closing its window.
#include "tests/win32/WindowFinder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// A dialog of the process processId with this title once it is open (null after a minute).
inline HWND FindProcessDialog(DWORD processId, const wchar_t* title)
{
    HWND window = nullptr;
    PumpUntil(
        [&] {
            for (HWND w = FindWindowW(L"#32770", title); w != nullptr;
                 w = FindWindowExW(nullptr, w, L"#32770", title)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(w, &owner);
                if (owner == processId)
                    window = w;
            }
            return window != nullptr;
        },
        std::chrono::seconds(60));
    return window;
}

// The main window of the process processId once it is open (null after a minute).
inline HWND FindProgramWindow(DWORD processId)
{
    return FindProcessDialog(processId, L"Orvane Update V1.0");
}

// Starts program with folder as its working folder and the environment as it is now; a test
// failure and no process (null handles) when it cannot be started.
inline PROCESS_INFORMATION StartProgram(const std::filesystem::path& program, const std::filesystem::path& folder)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process)) {
        ADD_FAILURE() << "cannot start " << program.wstring() << ": error " << GetLastError();
        return {};
    }
    return process;
}

// Closes the program's window (or ends the process when it has none), waits for it to end and
// gives its exit code.
inline DWORD CloseProgram(const PROCESS_INFORMATION& process, HWND window)
{
    if (window != nullptr)
        PostMessageW(window, WM_CLOSE, 0, 0);
    else
        TerminateProcess(process.hProcess, 1);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

// Starts program from folder, waits for its main window, closes it and expects the process to
// end with exit code 0.
inline void ExpectWindowOpensAndClosesCleanly(const std::filesystem::path& program, const std::filesystem::path& folder)
{
    const PROCESS_INFORMATION process = StartProgram(program, folder);
    if (process.hProcess == nullptr)
        return;
    const HWND window = FindProgramWindow(process.dwProcessId);
    EXPECT_NE(window, nullptr) << "no window from " << program.wstring();
    EXPECT_EQ(CloseProgram(process, window), 0u);
}
