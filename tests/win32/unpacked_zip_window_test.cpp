// The window from the unpacked Windows zip: zip_test.sh unpacks the archive into a folder
// whose name has Chinese characters and a blank, names it in ORVANE_UNPACKED_FOLDER and runs
// this test, which starts orvane-update.exe there and closes its window.
#include "tests/win32/ProgramWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(UnpackedZip, WindowOpensInTheUnpackedFolderAndEndsWhenClosed)
{
    const wchar_t* named = _wgetenv(L"ORVANE_UNPACKED_FOLDER");
    ASSERT_NE(named, nullptr) << "ORVANE_UNPACKED_FOLDER names no folder; zip_test.sh sets it";
    // A folder of the build machine is drive Z: under Wine.
    std::wstring path = named;
    if (!path.empty() && path.front() == L'/')
        path = L"Z:" + path;
    const std::filesystem::path folder = std::filesystem::path(path).make_preferred();
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder.wstring();
    const std::filesystem::path program = folder / L"orvane-update.exe";
    ASSERT_TRUE(std::filesystem::is_regular_file(program)) << program.wstring();

    ExpectWindowOpensAndClosesCleanly(program, folder);
}
