// The terminal front end's Windows side: the command line taken in UTF-16 and handed on as
// UTF-8, the output as UTF-8 bytes into a file or a pipe and as UTF-16 onto a console, and the
// real orvane-update-cli.exe given a file in a folder named with Chinese characters and a blank.
#include "cli/ConsoleAnswer.h"
#include "cli/Utf8.h"
#include "cli/windows/ConsoleOutput.h"
#include "cli/windows/WideCommandLine.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <ostream>

namespace {

namespace fs = std::filesystem;

struct ArgumentCase {
    const char* name;
    std::vector<std::wstring> argv;  // the program's name first
    std::vector<std::string> expected;
};

void PrintTo(const ArgumentCase& c, std::ostream* os)
{
    *os << c.name;
}

class WideArguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(WideArguments, ArriveAsUtf8WithoutTheProgramsName)
{
    std::vector<const wchar_t*> argv;
    for (const auto& argument : GetParam().argv)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    EXPECT_EQ(Utf8Arguments(static_cast<int>(GetParam().argv.size()), argv.data()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, WideArguments,
    testing::Values(ArgumentCase{"ChineseFolderWithABlank",
                                 {L"orvane-update-cli.exe", L"info", L"\u56FA\u4EF6 V2\\good.dat"},
                                 {"info", "\xE5\x9B\xBA\xE4\xBB\xB6 V2\\good.dat"}},
                    ArgumentCase{"BeyondTheBasicPlane", {L"cli", L"\U0001F600.dat"}, {"\xF0\x9F\x98\x80.dat"}},
                    ArgumentCase{"LoneSurrogate",
                                 {L"cli", std::wstring(L"a\xD800"
                                                       L"b")},
                                 {"a\xEF\xBF\xBD"
                                  "b"}},
                    ArgumentCase{"EmptyArgument", {L"cli", L"update", L""}, {"update", ""}},
                    ArgumentCase{"ProgramNameOnly", {L"cli"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PrefixCase {
    const char* name;
    std::string text;
    std::size_t whole;
};

void PrintTo(const PrefixCase& c, std::ostream* os)
{
    *os << c.name;
}

class Utf8Prefix : public testing::TestWithParam<PrefixCase> {};

TEST_P(Utf8Prefix, EndsOnACharacterBoundary)
{
    EXPECT_EQ(WholeCharacterPrefix(GetParam().text), GetParam().whole);
}

INSTANTIATE_TEST_SUITE_P(Cuts, Utf8Prefix,
                         testing::Values(PrefixCase{"Empty", "", 0}, PrefixCase{"Ascii", "File: a", 7},
                                         PrefixCase{"WholeChinese", "\xE5\x9B\xBA", 3},
                                         PrefixCase{"LeadOnly", "a\xE5", 1},
                                         PrefixCase{"LeadAndOneOfTwo", "a\xE5\x9B", 1},
                                         PrefixCase{"TwoByteCut", "a\xC3", 1},
                                         PrefixCase{"FourByteCutAfterThree", "a\xF0\x9F\x98", 1},
                                         PrefixCase{"FourByteWhole", "a\xF0\x9F\x98\x80", 5},
                                         PrefixCase{"StrayContinuationStays", "a\x80", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

std::string FileText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A file handle that the test owns.
struct OwnedHandle {
    HANDLE handle;
    ~OwnedHandle()
    {
        if (handle != INVALID_HANDLE_VALUE && handle != nullptr)
            CloseHandle(handle);
    }
};

TEST(ConsoleOutput, GivesAFileTheUtf8BytesAsTheyAre)
{
    TempFolder folder;
    const fs::path path = folder.Path() / "out.txt";
    {
        OwnedHandle file{CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)};
        ASSERT_NE(file.handle, INVALID_HANDLE_VALUE);
        CConsoleOutput output(file.handle);
        EXPECT_FALSE(output.IsConsole());
        std::ostream out(&output);
        out << "File: \xE5\x9B\xBA" << std::flush;
        out << "\xE4" << std::flush;  // a character cut by a flush
        out << "\xBB\xB6 V2\n";
    }  // the rest is written when the output goes
    EXPECT_EQ(FileText(path), "File: \xE5\x9B\xBA\xE4\xBB\xB6 V2\n");
}

// A console of this process's own, as when the program runs in a console window. Wine's
// console host answers only on a display: the ctest entry cli_tests.ConsoleOnADisplay runs the
// case on the window tests' virtual display with ORVANE_EXPECT_CONSOLE=1; elsewhere it says
// why it skipped.
TEST(ConsoleOutput, GivesAConsoleTheCharactersThroughItsWideApi)
{
    FreeConsole();
    const bool made = AllocConsole() != 0;
    const HANDLE screen =
        made ? CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         CONSOLE_TEXTMODE_BUFFER, nullptr)
             : INVALID_HANDLE_VALUE;
    DWORD mode = 0;
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleMode(screen, &mode)) {
        FreeConsole();
        ASSERT_EQ(GetEnvironmentVariableW(L"ORVANE_EXPECT_CONSOLE", nullptr, 0), 0u) << "no console on the display";
        GTEST_SKIP() << "no console answers here (Wine's console host needs a display)";
    }
    {
        CConsoleOutput output(screen);
        EXPECT_TRUE(output.IsConsole());
        std::ostream out(&output);
        out << "File: \xE5\x9B\xBA\xE4" << std::flush << "\xBB\xB6 V2" << std::flush;
    }
    const std::wstring expected = L"File: \u56FA\u4EF6 V2";
    std::wstring shown(expected.size(), L'\0');
    DWORD read = 0;
    ASSERT_TRUE(
        ReadConsoleOutputCharacterW(screen, shown.data(), static_cast<DWORD>(shown.size()), COORD{0, 0}, &read));
    EXPECT_EQ(shown, expected);
    CloseHandle(screen);
    FreeConsole();
}

// The built program's path as the build knows it; a path of the build machine is drive Z:
// under Wine.
fs::path BuiltProgram()
{
    std::wstring path = fs::path(ORVANE_CLI_EXE).wstring();
    if (!path.empty() && path.front() == L'/')
        path = L"Z:" + path;
    return fs::path(path).make_preferred();
}

// orvane-update-cli.exe info "固件 V2\good.dat", started from the folder that holds that one
// by CreateProcessW with a UTF-16 command line, its output into files.
TEST(CliProgram, InfoOnAFileInAChineseFolderWithABlankPrintsTheImagesFields)
{
    TempFolder folder;
    const fs::path images = folder.Path() / L"\u56FA\u4EF6 V2";
    fs::create_directories(images);
    const auto image = ImageBuilder().Version(205).Payload(PatternBytes(1000)).Bytes();
    std::ofstream(images / "good.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));

    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const fs::path outPath = folder.Path() / "out.txt";
    const fs::path errPath = folder.Path() / "err.txt";
    OwnedHandle out{
        CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, nullptr)};
    OwnedHandle err{
        CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, nullptr)};
    ASSERT_NE(out.handle, INVALID_HANDLE_VALUE);
    ASSERT_NE(err.handle, INVALID_HANDLE_VALUE);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = out.handle;
    startup.hStdError = err.handle;
    PROCESS_INFORMATION process{};
    const fs::path program = BuiltProgram();
    std::wstring commandLine = L"\"" + program.wstring() + L"\" info \"\u56FA\u4EF6 V2\\good.dat\"";
    ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                               folder.Path().c_str(), &startup, &process));
    const bool ended = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
    if (!ended)
        TerminateProcess(process.hProcess, 1);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(out.handle);
    CloseHandle(err.handle);
    out.handle = err.handle = INVALID_HANDLE_VALUE;

    ASSERT_TRUE(ended);
    const std::string printed = FileText(outPath);
    EXPECT_EQ(exitCode, 0u) << printed << FileText(errPath);
    const std::string shownPath = Utf8((images / "good.dat").wstring());
    EXPECT_EQ(printed.substr(0, printed.find('\n')), "File: " + shownPath);
    EXPECT_NE(printed.find("\nImageLength: 1000\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\nVersion: 0x000000CD  V2.05\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\nImage check: passed\n"), std::string::npos) << printed;
    EXPECT_EQ(FileText(errPath), "");
}

}  // namespace

namespace {

// Keys typed into this process's own console, as the console's input records.
void TypeIntoConsole(const std::wstring& keys)
{
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    std::vector<INPUT_RECORD> records;
    for (const wchar_t key : keys) {
        INPUT_RECORD record{};
        record.EventType = KEY_EVENT;
        record.Event.KeyEvent.bKeyDown = TRUE;
        record.Event.KeyEvent.wRepeatCount = 1;
        record.Event.KeyEvent.wVirtualKeyCode = key == L'\r' ? VK_RETURN : 0;
        record.Event.KeyEvent.uChar.UnicodeChar = key;
        records.push_back(record);
        record.Event.KeyEvent.bKeyDown = FALSE;
        records.push_back(record);
    }
    DWORD written = 0;
    WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written);
    CloseHandle(input);
}

// The answer typed on a console arrives whole through the console's wide API, whatever its code
// page: "是" on a Chinese Windows (CP936) is the yes. Runs on the display with the console case.
TEST(ConsoleOutput, AnAnswerTypedOnTheConsoleArrivesAsUtf8)
{
    FreeConsole();
    DWORD mode = 0;
    if (!AllocConsole() || !GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) {
        FreeConsole();
        ASSERT_EQ(GetEnvironmentVariableW(L"ORVANE_EXPECT_CONSOLE", nullptr, 0), 0u) << "no console on the display";
        GTEST_SKIP() << "no console answers here (Wine's console host needs a display)";
    }
    SetConsoleCP(936);
    CInterrupts interrupts;
    TypeIntoConsole(L"\u662F\r");
    const ConsoleAnswer answer = ReadConsoleAnswer(std::cin, interrupts);
    FreeConsole();
    EXPECT_EQ(answer.end, ConsoleAnswer::End::Line);
    EXPECT_EQ(answer.line, "\xE6\x98\xAF");
}

}  // namespace
