#include "WidePath.h"

// wchar_t holds UTF-32 here; char32_t sources and results convert as UTF-8 whatever the
// locale is, while wchar_t ones would go through the (often "C") locale and fail.
static_assert(sizeof(wchar_t) == sizeof(char32_t));

std::optional<std::filesystem::path> PathFromWide(const std::wstring& text)
{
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
