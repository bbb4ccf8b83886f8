// orvane-update.exe itself: started from a folder whose name has blanks and non-ASCII
// characters, it opens its window and ends cleanly when the window closes.
#include "tests/win32/WindowFinder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The program's path as the build knows it; a path of the build machine is drive Z: under Wine.
std::filesystem::path BuiltProgram()
{
    std::wstring path = std::filesystem::path(ORVANE_UPDATE_EXE).wstring();
    if (!path.empty() && path.front() == L'/')
        path = L"Z:" + path;
    return std::filesystem::path(path).make_preferred();
}

}  // namespace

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
