// The compiled resources of the Windows window, read back from the module they are linked
// into: the string table agrees with the tool's table of texts, template 102 is the main
// window as drawn, and the pictures, icon and version record are there.
#include "common/OrvaneVersion.h"
#include "common/StringTable.h"
#include "win32/ResourceIds.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// With a buffer size of 0, LoadStringW stores a pointer to the resource text itself and returns
// its length. That text need not end in a zero, so the length bounds the copy. A missing id
// returns 0 and gives an empty string.
std::wstring ResourceString(UINT id)
{
    const wchar_t* text = nullptr;
    const int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

// Reads a DLGTEMPLATEEX field by field.
class TemplateReader {
public:
    // The reader keeps only the pointer and knows no length: the caller must keep the data alive
    // and ask for the fields in exactly the order they are stored.
    explicit TemplateReader(const std::uint8_t* data)
        : m_Data(data)
    {
    }
    std::uint16_t Word() { return Take<std::uint16_t>(); }
    std::uint32_t Dword() { return Take<std::uint32_t>(); }
    std::int16_t Short() { return Take<std::int16_t>(); }
    std::uint8_t Byte() { return Take<std::uint8_t>(); }
    // A string, an ordinal (0xFFFF, value) as "#value", or nothing (0x0000).
    std::wstring SzOrOrd()
    {
        // The first word decides the form. 0xFFFF followed by 128 gives "#128"; 0 gives an empty
        // string and nothing more is read; any other word is already the first character.
        const std::uint16_t first = Word();
        if (first == 0xFFFF)
            return L"#" + std::to_wstring(Word());
        std::wstring text;
        for (std::uint16_t c = first; c != 0; c = Word())
            text.push_back(static_cast<wchar_t>(c));
        return text;
    }
    // Rounds the offset up to a multiple of 4, counted from the start of the template: 58 becomes
    // 60, and 60 stays 60.
    void AlignDword() { m_Offset = (m_Offset + 3) & ~std::size_t{3}; }

private:
    template <typename T>
    T Take()
    {
        T value;
        // Copied bytewise because a field may lie at an offset that is not aligned for its type,
        // such as a dword after an odd number of words.
        std::memcpy(&value, m_Data + m_Offset, sizeof value);
        m_Offset += sizeof value;
        return value;
    }
    const std::uint8_t* m_Data;
    std::size_t m_Offset = 0;
};

// Used both for the expected controls and for those read back. The fields are in the order of the
// expected table, not in the stored order, where the style comes first and the id follows the
// size.
struct ControlTemplate {
    std::uint32_t id;
    std::wstring windowClass;
    std::wstring text;
    std::uint32_t style;
    // In dialog units, not pixels, as the template stores them.
    int x, y, cx, cy;
};

}  // namespace

TEST(Win32Resources, StringTableAgreesWithTheTableOfTexts)
{
    // Both ranges, and a margin beyond the texts in use: nothing more, nothing less, the same text.
    for (UINT id = 3000; id < 3200; ++id)
        EXPECT_EQ(ResourceString(id), StringById(id)) << "id " << id;
    for (UINT id = 4000; id < 4200; ++id)
        EXPECT_EQ(ResourceString(id), StringById(id)) << "id " << id;
    // These literals check the texts themselves; the loops above would also accept two tables
    // sharing the same error. The next two lines cover line breaks with indentation and characters
    // outside ASCII.
    EXPECT_EQ(ResourceString(4016).substr(0, 5), L"1.  C");
    EXPECT_NE(ResourceString(4016).find(L"\r\n   the Home"), std::wstring::npos);
    EXPECT_EQ(ResourceString(3027), L"\u56FA\u4EF6\u66F4\u65B0\u5931\u8D25");
}

TEST(Win32Resources, MainDialogTemplateIsTheMainWindow)
{
    // The type is given as a number through the wide macro, since RT_DIALOG has a narrow type
    // unless UNICODE is defined. A null module means the running test program.
    const HRSRC found =
        FindResourceW(nullptr, MAKEINTRESOURCEW(IDD_UPDATE_DIALOG), MAKEINTRESOURCEW(5) /* RT_DIALOG */);
    ASSERT_NE(found, nullptr);
    // The pointer stays valid while the module is loaded, so nothing has to be freed.
    TemplateReader reader(static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found))));
    EXPECT_EQ(reader.Word(), 1);  // dlgVer
    EXPECT_EQ(reader.Word(), 0xFFFF);  // extended template
    // Fields without an expectation are still read, because every later field depends on the
    // offset they advance.
    reader.Dword();  // help id
    EXPECT_EQ(reader.Dword(), static_cast<std::uint32_t>(WS_EX_APPWINDOW));
    // The font fields read further down are stored only when the dialog style includes DS_SETFONT,
    // so this value also governs the layout that follows.
    EXPECT_EQ(reader.Dword(), 0x80C800C0u);
    const int count = reader.Word();
    EXPECT_EQ(count, 4);
    // Position and size of the dialog: x, y, width and height, again in dialog units.
    EXPECT_EQ(reader.Short(), 0);
    EXPECT_EQ(reader.Short(), 0);
    EXPECT_EQ(reader.Short(), 251);
    EXPECT_EQ(reader.Short(), 162);
    EXPECT_EQ(reader.SzOrOrd(), L"");  // no menu
    EXPECT_EQ(reader.SzOrOrd(), L"");  // the default dialog class
    EXPECT_EQ(reader.SzOrOrd(), L"");  // empty caption
    EXPECT_EQ(reader.Word(), 9);  // points
    EXPECT_EQ(reader.Word(), 400);  // weight
    EXPECT_EQ(reader.Byte(), 0);  // not italic
    EXPECT_EQ(reader.Byte(), 1);  // DEFAULT_CHARSET
    EXPECT_EQ(reader.SzOrOrd(), L"\u5B8B\u4F53");

    // Listed in the order in which the template stores the controls, since the loop compares them
    // by index.
    const std::vector<ControlTemplate> expected = {
        {IDC_STATUS_LINE, L"Static", L"", 0x50020001, 83, 117, 85, 12},
        {IDC_INSTRUCTIONS, L"Static", L"\u4F7F\u7528\u8BF4\u660E", 0x50020000, 7, 23, 259, 82},
        {IDC_PROGRESS, L"msctls_progress32", L"", 0x50800000, 7, 7, 237, 14},
        {IDC_UPDATE_BUTTON, L"Button", L"USB_Update", 0x58010000, 7, 133, 237, 22},
    };
    // A wrong count has been reported above without ending the test, so both bounds keep the loop
    // within the template and within the expected table.
    for (int i = 0; i < count && i < static_cast<int>(expected.size()); ++i) {
        // Each control starts on a dword boundary, while the strings and words before it can end
        // halfway between two.
        reader.AlignDword();
        ControlTemplate control{};
        reader.Dword();  // help id
        reader.Dword();  // extended style
        control.style = reader.Dword();
        control.x = reader.Short();
        control.y = reader.Short();
        control.cx = reader.Short();
        control.cy = reader.Short();
        control.id = reader.Dword();
        control.windowClass = reader.SzOrOrd();
        // A predefined class may be stored by its ordinal.
        if (control.windowClass == L"#128")
            control.windowClass = L"Button";
        else if (control.windowClass == L"#130")
            control.windowClass = L"Static";
        control.text = reader.SzOrOrd();
        // This word is the size of the creation data; reading it moves the offset to the end of
        // this control.
        reader.Word();  // no creation data
        const ControlTemplate& want = expected[i];
        EXPECT_EQ(control.id, want.id) << "control " << i;
        // The resource compiler may write a class name in upper case.
        EXPECT_EQ(CompareStringOrdinal(control.windowClass.c_str(), -1, want.windowClass.c_str(), -1, TRUE), CSTR_EQUAL)
            << "control " << i;
        EXPECT_EQ(control.text, want.text) << "control " << i;
        EXPECT_EQ(control.style, want.style) << "control " << i;
        EXPECT_EQ(control.x, want.x);
        EXPECT_EQ(control.y, want.y);
        EXPECT_EQ(control.cx, want.cx);
        EXPECT_EQ(control.cy, want.cy);
    }
}

TEST(Win32Resources, PicturesHaveTheirSizes)
{
    struct Picture {
        UINT id;
        int width;
        int height;
    };
    for (const Picture& picture :
         {Picture{IDB_OK_EN, 70, 22}, Picture{IDB_OK_HOVER_EN, 70, 22}, Picture{IDB_CANCEL_EN, 70, 22},
          Picture{IDB_CANCEL_HOVER_EN, 70, 22}, Picture{IDB_OK_JA, 70, 22}, Picture{IDB_CANCEL_HOVER_JA, 70, 22},
          Picture{IDB_PROMPT_BACKGROUND, 300, 127}}) {
        // LR_CREATEDIBSECTION keeps the colour depth of the resource. Without it the bitmap would
        // be converted to suit the display, and the check for 24 bits would depend on the screen.
        // Width and height 0 load the picture at its own size.
        const auto bitmap = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(picture.id),
                                                            IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE(bitmap, nullptr) << picture.id;
        BITMAP info{};
        GetObjectW(bitmap, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, picture.width) << picture.id;
        EXPECT_EQ(info.bmHeight, picture.height) << picture.id;
        EXPECT_EQ(info.bmBitsPixel, 24) << picture.id;
        // Loaded without LR_SHARED, so each bitmap belongs to this test.
        DeleteObject(bitmap);
    }
    const auto icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP_ICON), IMAGE_ICON, 32, 32, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    // GetIconInfo creates two new bitmaps, colour and mask, which have to be deleted in addition
    // to the icon.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    // Zeroed, so a GetObjectW that fails shows up as a wrong size.
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, 32);
    EXPECT_EQ(colour.bmHeight, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

TEST(Win32Resources, VersionRecordHasTheProjectVersionAndIsNamedUpdate)
{
    const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16) /* RT_VERSION */);
    ASSERT_NE(found, nullptr);
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found)));
    const DWORD size = SizeofResource(nullptr, found);
    // The length is passed because the block is full of zeros; built from the pointer alone, the
    // string would end at the first one and the searches would miss what follows.
    const std::wstring block(reinterpret_cast<const wchar_t*>(data), size / sizeof(wchar_t));
    // The fixed part: file and product version, the project's (1.0.0.1).
    const auto fixedAt = block.find(L"VS_VERSION_INFO");
    ASSERT_NE(fixedAt, std::wstring::npos);
    VS_FIXEDFILEINFO fixed{};
    // The name has 15 characters and a terminator, hence 16. Behind the three header words it
    // starts at index 3, so (3 + 16) * 2 = 38 bytes, rounded up to 40, where the fixed part
    // begins.
    const std::size_t fixedOffset = ((fixedAt + 16) * sizeof(wchar_t) + 3) & ~std::size_t{3};
    std::memcpy(&fixed, data + fixedOffset, sizeof fixed);
    // The signature also confirms that the offset was computed correctly.
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    constexpr DWORD high = (ORVANE_VERSION_MAJOR << 16) | ORVANE_VERSION_MINOR;
    constexpr DWORD low = (ORVANE_VERSION_PATCH << 16) | ORVANE_VERSION_TWEAK;
    EXPECT_EQ(fixed.dwFileVersionMS, high);
    EXPECT_EQ(fixed.dwFileVersionLS, low);
    EXPECT_EQ(fixed.dwProductVersionMS, high);
    EXPECT_EQ(fixed.dwProductVersionLS, low);
    // One string block for Chinese (PRC) in UTF-16, with the internal name and both versions.
    EXPECT_NE(block.find(L"080404B0"), std::wstring::npos);
    // Finds the key, steps over it and its terminator, skips the zeros that pad the value to a
    // dword boundary, and returns the text up to the next zero. For FileVersion the search for the
    // value begins 11 + 1 = 12 characters after the key's start.
    const auto stringValue = [&block](const wchar_t* key) {
        const auto at = block.find(key);
        // The marker makes an absent key fail the comparison with a readable text.
        if (at == std::wstring::npos)
            return std::wstring(L"(missing)");
        std::size_t value = at + std::wcslen(key) + 1;
        while (value < block.size() && block[value] == L'\0')
            ++value;
        return std::wstring(block.c_str() + value);
    };
    EXPECT_EQ(stringValue(L"InternalName"), L"update");
    // The empty wide literal in front turns the joined version text into a wide one.
    EXPECT_EQ(stringValue(L"FileVersion"), L"" ORVANE_VERSION_TEXT);
    EXPECT_EQ(stringValue(L"ProductVersion"), L"" ORVANE_VERSION_TEXT);
}

TEST(Win32Resources, ManifestAsksForTheUsersRightsAndDpiAwareness)
{
    // Id 1 is where Windows looks for the manifest of a program.
    const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
    ASSERT_NE(found, nullptr);
    // The manifest is plain text without a terminating zero, so its length comes from the resource
    // size.
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(nullptr, found))),
                               SizeofResource(nullptr, found));
    // Matched as literal text, so the order and spacing of the attributes count as well.
    EXPECT_NE(manifest.find("level=\"asInvoker\" uiAccess=\"false\""), std::string::npos);
    // Starts at the closing bracket of the opening tag, so a namespace attribute in that tag does
    // not matter.
    EXPECT_NE(manifest.find(">true</dpiAware>"), std::string::npos);
    // Naming this assembly would switch the window to the themed common controls.
    EXPECT_EQ(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
}
