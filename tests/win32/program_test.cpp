// orvane-update.exe itself: started from a folder whose name has blanks and non-ASCII
// characters, it opens its window and ends cleanly when the window closes; a bad devices.conf
// beside it is said in its prompt and on its status line; with ORVANE_REPLAY it shows the
// recorded receiver; ORVANE_RECORD pointed at an image is refused at start.
#include "tests/support/Recordings.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/win32/ProgramWindow.h"
#include "win32/ResourceIds.h"
#include "win32/UpdateDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

// devices.conf beside orvane-update.exe is the system's table file; a bad one is never passed
// over: the prompt names the file, the line and the problem at start, the status line says so
// and the Update button stays disabled.
TEST(Program, SaysABadDeviceTableBesideItInItsPromptAndStatusLine)
{
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
    const std::filesystem::path folder =
        std::filesystem::path(temp) / (L"\u8BBE\u5907 table " + std::to_wstring(GetCurrentProcessId()));
    const std::filesystem::path roamingFolder =
        std::filesystem::path(temp) / ("orvane-roaming-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(roamingFolder);
    const std::filesystem::path program = folder / L"orvane-update.exe";
    std::filesystem::copy_file(BuiltProgram(), program, std::filesystem::copy_options::overwrite_existing);
    std::ofstream(folder / L"devices.conf") << "vendor-id = 0x1234\nreceiver-product-id = 0x5678 0x5679\n";
    // No user's file and no variable: the file beside the program is the one in force.
    ScopedEnvironment variable("ORVANE_DEVICES", nullptr);
    ScopedEnvironment roaming("APPDATA", roamingFolder.string().c_str());

    const PROCESS_INFORMATION process = StartProgram(program, folder);
    ASSERT_NE(process.hProcess, nullptr);
    const HWND window = FindProgramWindow(process.dwProcessId);
    EXPECT_NE(window, nullptr);
    HWND prompt = nullptr;
    if (window != nullptr)
        PumpUntil([&] { return (prompt = FindOwnedWindowWithControl(window, IDC_PROMPT_TEXT)) != nullptr; });
    EXPECT_NE(prompt, nullptr);
    if (prompt != nullptr) {
        const std::wstring text = WindowText(GetDlgItem(prompt, IDC_PROMPT_TEXT));
        EXPECT_NE(text.find((folder / L"devices.conf").wstring()), std::wstring::npos);
        EXPECT_NE(text.find(L"0x5678 0x5679"), std::wstring::npos) << "names the problem";
        PostMessageW(GetDlgItem(prompt, IDC_PROMPT_OK), BM_CLICK, 0, 0);
        PumpUntil([&] { return !IsWindow(prompt); });
        EXPECT_EQ(WindowText(GetDlgItem(window, IDC_STATUS_LINE)), CUpdateDlg::LoadText(62));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_UPDATE_BUTTON)));
    }
    CloseProgram(process, window);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::remove_all(roamingFolder, ignored);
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

    ExpectWindowOpensAndClosesCleanly(program, folder);

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// ORVANE_REPLAY puts a recording in place of the machine's devices: the window shows the
// receiver of the recording and the version it reported.
TEST(Program, WithOrvaneReplayShowsTheRecordedVersion)
{
    const std::filesystem::path recording = RecordingsFolder() / L"version.jsonl";
    const std::filesystem::path program = BuiltProgram();
    PROCESS_INFORMATION process{};
    {
        ScopedEnvironment replay("ORVANE_REPLAY", recording.string().c_str());
        process = StartProgram(program, program.parent_path());
    }
    ASSERT_NE(process.hProcess, nullptr);
    const HWND window = FindProgramWindow(process.dwProcessId);
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
        const HWND statusLine = GetDlgItem(window, IDC_STATUS_LINE);
        EXPECT_TRUE(PumpUntil([&] { return WindowText(statusLine) == L"V1.23"; }, std::chrono::seconds(30)))
            << "the status line shows \"" << std::filesystem::path(WindowText(statusLine)).string() << "\"";
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDC_UPDATE_BUTTON)));
    }
    EXPECT_EQ(CloseProgram(process, window), 0u);
}

// ORVANE_RECORD pointed at a file that is no recording (the image, named twice): the prompt at
// start names it, the window never opens and the file is left as it was.
TEST(Program, WithOrvaneRecordOnAnImageRefusesItAtStart)
{
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
    // ASCII: the variable is set through the C runtime's narrow environment.
    const std::filesystem::path image =
        std::filesystem::path(temp) / (L"firmware " + std::to_wstring(GetCurrentProcessId()) + L".dat");
    const std::string bytes = "firmware image bytes, not a recording";
    std::ofstream(image, std::ios::binary) << bytes;
    const std::filesystem::path program = BuiltProgram();
    PROCESS_INFORMATION process{};
    {
        ScopedEnvironment record("ORVANE_RECORD", image.string().c_str());
        process = StartProgram(program, program.parent_path());
    }
    ASSERT_NE(process.hProcess, nullptr);
    // The message box with the tool's name as its caption; the main window never opens.
    const HWND box = FindProcessDialog(process.dwProcessId, L"Orvane Update");
    EXPECT_NE(box, nullptr);
    if (box != nullptr) {
        const std::wstring text = WindowText(GetDlgItem(box, 0xFFFF));
        EXPECT_NE(text.find(image.wstring()), std::wstring::npos) << std::filesystem::path(text).string();
        EXPECT_NE(text.find(L"not a recording of this tool"), std::wstring::npos);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::ifstream kept(image, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), bytes);
    std::error_code ignored;
    std::filesystem::remove(image, ignored);
}
