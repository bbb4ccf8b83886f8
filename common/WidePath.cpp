#include "common/WidePath.h"

#include <algorithm>
#include <system_error>

// wchar_t holds UTF-32 on Linux and UTF-16 on Windows. On Linux file names are UTF-8 bytes
// and char32_t sources and results convert as UTF-8 whatever the locale is (wchar_t ones
// would go through the often "C" locale and fail). On Windows file names are UTF-16 and
// a wide string is the path's own form, so nothing is converted.
static_assert(sizeof(wchar_t) == sizeof(char32_t) || sizeof(wchar_t) == sizeof(char16_t));
constexpr bool WideIsUtf16 = sizeof(wchar_t) == sizeof(char16_t);

namespace {

// Surrogates out of their pairs and values beyond U+10FFFF are no characters; a conversion
// would pass some of them through as a name of no file the user chose.
bool HoldsOnlyCharacters(const std::wstring& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<char32_t>(text[i]);
        if (code > 0x10FFFF)
            return false;
        if (code < 0xD800 || code > 0xDFFF)
            continue;
        if (!WideIsUtf16 || code > 0xDBFF || i + 1 == text.size())
            return false;
        const auto next = static_cast<char32_t>(text[i + 1]);
        if (next < 0xDC00 || next > 0xDFFF)
            return false;
        ++i;  // a high surrogate with its low one
    }
    return true;
}

}  // namespace

std::optional<std::filesystem::path> PathFromWide(const std::wstring& text)
{
    if (!HoldsOnlyCharacters(text))
        return std::nullopt;
    try {
        if constexpr (WideIsUtf16)
            return std::filesystem::path(text);
        else
            return std::filesystem::path(std::u32string(text.begin(), text.end()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::wstring> WideFromPath(const std::filesystem::path& path)
{
    try {
        if constexpr (WideIsUtf16) {
            std::wstring wide = path.wstring();
            if (!HoldsOnlyCharacters(wide))
                return std::nullopt;
            return wide;
        } else {
            const std::u32string wide = path.u32string();
            return std::wstring(wide.begin(), wide.end());
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::wstring CurrentFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::wstring() : WideFromPath(folder).value_or(std::wstring());
}
