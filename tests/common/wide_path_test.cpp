#include "common/WidePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace {

TEST(WidePath, ConvertsBeyondAsciiWhateverTheLocale)
{
    const std::wstring wide = L"/tmp/固件/\U0001F600 image.dat";
    const auto path = PathFromWide(wide);
    ASSERT_TRUE(path);
    const std::u8string utf8 = path->u8string();
    EXPECT_EQ(std::string(utf8.begin(), utf8.end()), "/tmp/\xE5\x9B\xBA\xE4\xBB\xB6/\xF0\x9F\x98\x80 image.dat");
    EXPECT_EQ(WideFromPath(*path), wide);
}

TEST(WidePath, RefusesWhatIsNoText)
{
    EXPECT_FALSE(PathFromWide(std::wstring(1, static_cast<wchar_t>(0xD800))));
    EXPECT_FALSE(PathFromWide(std::wstring(L"a") + static_cast<wchar_t>(0xDC00) + L"b"));
    if constexpr (sizeof(wchar_t) == 4) {
        EXPECT_FALSE(PathFromWide(std::wstring(1, static_cast<wchar_t>(0x110000))));
        // Only U+DC80 to U+DCFF stand for a byte of a name; other lone surrogates are nothing.
        EXPECT_FALSE(PathFromWide(std::wstring(L"a") + static_cast<wchar_t>(0xDC7F) + L"b"));
        EXPECT_FALSE(PathFromWide(std::wstring(L"a") + static_cast<wchar_t>(0xDD00) + L"b"));
    } else {
        // UTF-16: a high surrogate needs its low one right behind it.
        EXPECT_FALSE(PathFromWide(std::wstring(L"a") + static_cast<wchar_t>(0xD83D) + L"b"));
        EXPECT_FALSE(WideFromPath(std::filesystem::path(std::wstring(1, static_cast<wchar_t>(0xD83D)))));
    }
}

#ifndef _WIN32
// A Linux name is bytes: what is no UTF-8 (a Latin-1 name from an unpacked archive, a cut-off
// character, an encoded surrogate, an overlong form) keeps its bytes through the wide form.
TEST(WidePath, KeepsTheBytesOfANameThatIsNoUtf8)
{
    const std::string names[] = {"/tmp/caf\xE9.dat",  "/tmp/\xFF\xFE.dat",
                                 "/tmp/\xE5\x9B.dat", "/tmp/\xED\xB2\x80.dat",
                                 "/tmp/\xC0\xAF.dat", "/tmp/\xE5\x9B\xBA\xE4\xBB\xB6-\xE9.dat"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto wide = WideFromPath(std::filesystem::path(name));
        ASSERT_TRUE(wide);
        const auto path = PathFromWide(*wide);
        ASSERT_TRUE(path);
        EXPECT_EQ(path->native(), name);
    }
    // The valid part stays characters; each stray byte becomes U+DC00 + byte.
    EXPECT_EQ(WideFromPath(std::filesystem::path("\xE5\x9B\xBA-\xE9")),
              std::wstring(L"\u56FA-") + static_cast<wchar_t>(0xDCE9));
}
#endif

// Puts the process in a folder for one scope; the folder and the previous one come back after.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const std::filesystem::path& folder)
        : m_Folder(folder)
    {
        std::filesystem::create_directories(m_Folder);
        std::filesystem::current_path(m_Folder);
    }
    ~ScopedCurrentFolder()
    {
        std::filesystem::current_path(m_Previous);
        std::error_code ignored;
        std::filesystem::remove(m_Folder, ignored);
    }

private:
    std::filesystem::path m_Previous = std::filesystem::current_path();
    std::filesystem::path m_Folder;
};

TEST(WidePath, CurrentFolderNamedBeyondAscii)
{
    const std::string unique = "-" + std::to_string(std::random_device()());
    const std::filesystem::path named =
        std::filesystem::temp_directory_path()
        / (std::u8string(u8"固件-current") + std::u8string(unique.begin(), unique.end()));
    std::wstring folder;
    {
        ScopedCurrentFolder inside(named);
        folder = CurrentFolder();
    }
    EXPECT_EQ(WideFromPath(PathFromWide(folder).value_or("").filename()),
              L"固件-current" + std::wstring(unique.begin(), unique.end()));
}

}  // namespace
