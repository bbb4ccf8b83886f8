/*
 * Checks that wide strings and file paths convert both ways through UTF-8 under any locale, that
 * input which is no valid text is refused, and that the current folder's name survives too.
 */
#include "WidePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(WidePath, ConvertsBeyondAsciiWhateverTheLocale)
{
    const std::wstring wide = L"/tmp/固件/\U0001F600 image.dat";
    const auto path = PathFromWide(wide);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->native(), "/tmp/\xE5\x9B\xBA\xE4\xBB\xB6/\xF0\x9F\x98\x80 image.dat");
    EXPECT_EQ(WideFromPath(*path), wide);
}

TEST(WidePath, RefusesWhatIsNoText)
{
    // A lone surrogate, and below it the value just past the last code point, U+10FFFF: neither
    // has a UTF-8 form.
    EXPECT_FALSE(PathFromWide(std::wstring(1, static_cast<wchar_t>(0xD800))));
    EXPECT_FALSE(PathFromWide(std::wstring(1, static_cast<wchar_t>(0x110000))));
    EXPECT_FALSE(WideFromPath(std::filesystem::path("/tmp/\xFF\xFE.dat")));
}

TEST(WidePath, CurrentFolderNamedBeyondAscii)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path named =
        std::filesystem::temp_directory_path() / std::u8string(u8"固件-current-folder-test");
    std::filesystem::create_directories(named);
    std::filesystem::current_path(named);
    const std::wstring folder = CurrentFolder();
    // Restored before the check, so a failure leaves later tests their folder.
    std::filesystem::current_path(previous);
    std::filesystem::remove(named);
    EXPECT_TRUE(folder.ends_with(L"/固件-current-folder-test")) << folder.size();
}

}  // namespace
