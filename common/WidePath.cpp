#include "common/WidePath.h"

#include <algorithm>
#include <system_error>

// wchar_t holds UTF-32 here; char32_t sources and results convert as UTF-8 whatever the
// locale is, while wchar_t ones would go through the (often "C") locale and fail.
static_assert(sizeof(wchar_t) == sizeof(char32_t));

std::optional<std::filesystem::path> PathFromWide(const std::wstring& text)
{
    // Surrogates and values beyond U+10FFFF are no characters; the conversion would pass
    // some of them through as bytes that name no file the user chose.
    const auto noCharacter = [](wchar_t c) {
        const auto code = static_cast<char32_t>(c);
        return (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF;
    };
    if (std::any_of(text.begin(), text.end(), noCharacter))
        return std::nullopt;
    try {
        return std::filesystem::path(std::u32string(text.begin(), text.end()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::wstring> WideFromPath(const std::filesystem::path& path)
{
    try {
        const std::u32string wide = path.u32string();
        return std::wstring(wide.begin(), wide.end());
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
