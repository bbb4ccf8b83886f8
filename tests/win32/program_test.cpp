// orvane-update.exe itself: started from a folder whose name has blanks and non-ASCII
// characters, it opens its window and ends cleanly when the window closes.
#include "tests/win32/ProgramWindow.h"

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

    ExpectWindowOpensAndClosesCleanly(program, folder);

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
