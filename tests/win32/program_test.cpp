// orvane-update.exe itself: started from a folder whose name has blanks and non-ASCII
// characters, it opens its window and ends cleanly when the window closes.
#include "tests/support/Recordings.h"
#include "tests/win32/WindowFinder.h"
#include "win32/ResourceIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

// The program's path as the build knows it; a path of the build machine is drive Z: under Wine.
std::filesystem::path BuiltProgram()
{
    std::wstring path = std::filesystem::path(ORVANE_UPDATE_EXE).wstring();
    if (!path.empty() && path.front() == L'/')
        path = L"Z:" + path;
    return std::filesystem::path(path).make_preferred();
}

// Starts the program in folder; its process, or nothing with a test failure.
std::optional<PROCESS_INFORMATION> Start(const std::filesystem::path& program, const std::filesystem::path& folder)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process)) {
        ADD_FAILURE() << "CreateProcessW failed: " << GetLastError();
        return std::nullopt;
    }
    return process;
}

// The program's main window, once it is up.
HWND MainWindowOf(const PROCESS_INFORMATION& process)
{
    HWND window = nullptr;
    PumpUntil(
        [&] {
            for (HWND w = FindWindowW(L"#32770", L"Orvane Update V1.0"); w != nullptr;
                 w = FindWindowExW(nullptr, w, L"#32770", L"Orvane Update V1.0")) {
                DWORD owner = 0;
                GetWindowThreadProcessId(w, &owner);
                if (owner == process.dwProcessId)
                    window = w;
            }
            return window != nullptr;
        },
        std::chrono::seconds(60));
    return window;
}

// Closes the window (or ends the process when it has none) and gives the exit code.
DWORD CloseAndWait(const PROCESS_INFORMATION& process, HWND window)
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

}  // namespace

// ORVANE_REPLAY puts a recording in place of the machine's devices: the window shows the
// receiver of the recording and the version it reported.
TEST(Program, WithOrvaneReplayShowsTheRecordedVersion)
{
    const std::filesystem::path recording = RecordingsFolder() / L"version.jsonl";
    ASSERT_TRUE(SetEnvironmentVariableW(L"ORVANE_REPLAY", recording.c_str()));
    const std::optional<PROCESS_INFORMATION> process = Start(BuiltProgram(), BuiltProgram().parent_path());
    SetEnvironmentVariableW(L"ORVANE_REPLAY", nullptr);
    ASSERT_TRUE(process);
    const HWND window = MainWindowOf(*process);
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
        const HWND statusLine = GetDlgItem(window, IDC_STATUS_LINE);
        EXPECT_TRUE(PumpUntil([&] { return WindowText(statusLine) == L"V1.23"; }, std::chrono::seconds(30)))
            << "the status line shows \"" << std::filesystem::path(WindowText(statusLine)).string() << "\"";
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDC_UPDATE_BUTTON)));
    }
    EXPECT_EQ(CloseAndWait(*process, window), 0u);
}

TEST(Program, RunsFromAFolderWithBlanksAndChineseCharactersAndEndsWhenClosed)
{
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
    const std::filesystem::path folder =
        std::filesystem::path(temp) / (L"\u56FA\u4EF6 V2 " + std::to_wstring(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path program = folder / L"orvane-update.exe";
    std::filesystem::copy_file(BuiltProgram(), program, std::filesystem::copy_options::overwrite_existing);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                               &startup, &process));
    HWND window = nullptr;
    const bool found = PumpUntil(
        [&] {
            for (HWND w = FindWindowW(L"#32770", L"Orvane Update V1.0"); w != nullptr;
                 w = FindWindowExW(nullptr, w, L"#32770", L"Orvane Update V1.0")) {
                DWORD owner = 0;
                GetWindowThreadProcessId(w, &owner);
                if (owner == process.dwProcessId)
                    window = w;
            }
            return window != nullptr;
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(found);
    if (found)
        PostMessageW(window, WM_CLOSE, 0, 0);
    else
        TerminateProcess(process.hProcess, 1);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
