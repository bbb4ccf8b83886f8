#pragma once
// Starting orvane-update.exe as a user does, from its own folder, and closing its window.
#include "tests/win32/WindowFinder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The main window of the process processId once it is open (null after a minute).
inline HWND FindProgramWindow(DWORD processId)
{
    HWND window = nullptr;
    PumpUntil(
        [&] {
            for (HWND w = FindWindowW(L"#32770", L"Orvane Update V1.0"); w != nullptr;
                 w = FindWindowExW(nullptr, w, L"#32770", L"Orvane Update V1.0")) {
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

// Starts program with folder as its working folder, waits for its main window, closes it and
// expects the process to end with exit code 0. Failures are reported as test failures.
inline void ExpectWindowOpensAndClosesCleanly(const std::filesystem::path& program, const std::filesystem::path& folder)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                               &startup, &process))
        << "cannot start " << program.wstring();
    const HWND window = FindProgramWindow(process.dwProcessId);
    EXPECT_NE(window, nullptr) << "no window from " << program.wstring();
    if (window != nullptr)
        PostMessageW(window, WM_CLOSE, 0, 0);
    else
        TerminateProcess(process.hProcess, 1);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}
