/*
 * Converts text between wide strings and UTF-8 in both directions, giving replacement characters
 * instead of an error for what cannot be converted.
 */
#include "cli/Utf8.h"

#include "common/Utf8Text.h"
#include "common/WidePath.h"

#include <filesystem>

std::string Utf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            c &= 0xFFFF;
            // A high surrogate followed by a low one is one character.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
                const char32_t low = static_cast<char32_t>(text[i + 1]) & 0xFFFF;
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                    // U+1F600.
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::wstring Utf8ToWide(const std::string& text)
{
    // The path conversion reads UTF-8 whatever the locale is (common/WidePath.h).
    try {
        const std::filesystem::path asPath(std::u8string(text.begin(), text.end()));
        if (auto wide = WideFromPath(asPath))
            return *wide;
    } catch (const std::exception&) {
    }
    // Reached when the conversion yields nothing or throws: one U+FFFD for each input byte, so
    // three bytes give three characters.
    return std::wstring(text.size(), L'\uFFFD');
}
