#include "common/WidePath.h"

#include "common/Utf8Text.h"

#include <string_view>
#include <system_error>

// wchar_t holds UTF-32 on Linux and UTF-16 on Windows. On Linux file names are bytes, UTF-8 as
// a rule, converted here by hand whatever the locale is (the standard library's wchar_t
// conversions go through the often "C" locale and fail). On Windows file names are UTF-16 and
// a wide string is the path's own form, so nothing is converted.
static_assert(sizeof(wchar_t) == sizeof(char32_t) || sizeof(wchar_t) == sizeof(char16_t));
constexpr bool WideIsUtf16 = sizeof(wchar_t) == sizeof(char16_t);

namespace {

// Linux: a byte of a name that is not part of a UTF-8 character travels as the lone low
// surrogate U+DC00 + byte (0x80 to 0xFF), so that such a name (what unzipping an archive made on
// another system often gives) still names its own file. No UTF-8 text holds these code points.
constexpr char32_t EscapeFirst = 0xDC80;
constexpr char32_t EscapeLast = 0xDCFF;

bool IsEscapedByte(char32_t code)
{
    return !WideIsUtf16 && code >= EscapeFirst && code <= EscapeLast;
}

// Surrogates out of their pairs and values beyond U+10FFFF are no characters; a conversion
// would pass some of them through as a name of no file the user chose.
bool HoldsOnlyCharacters(const std::wstring& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<char32_t>(text[i]);
        if (code > 0x10FFFF)
            return false;
        if (code < 0xD800 || code > 0xDFFF || IsEscapedByte(code))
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

#ifndef _WIN32
// The length of the well-formed UTF-8 character at the start of bytes and its code point; 0
// when the bytes there are no character (a stray or missing continuation byte, an overlong
// form, a surrogate, a value beyond U+10FFFF).
std::size_t DecodeUtf8(std::string_view bytes, char32_t& code)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// Linux: the name's bytes from its wide form (text holds only characters and escaped bytes).
std::string NameBytes(const std::wstring& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (const wchar_t c : text) {
        const auto code = static_cast<char32_t>(c);
        if (IsEscapedByte(code))
            bytes += static_cast<char>(code - 0xDC00);
        else
            AppendUtf8(bytes, code);
    }
    return bytes;
}

// Linux: the wide form of a name's bytes, each byte outside a UTF-8 character escaped.
std::wstring WideName(std::string_view bytes)
{
    std::wstring wide;
    wide.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t code = 0;
        std::size_t length = DecodeUtf8(bytes, code);
        if (length == 0) {
            code = 0xDC00 + static_cast<unsigned char>(bytes[0]);
            length = 1;
        }
        wide.push_back(static_cast<wchar_t>(code));
        bytes.remove_prefix(length);
    }
    return wide;
}
#endif

}  // namespace

std::optional<std::filesystem::path> PathFromWide(const std::wstring& text)
{
    if (!HoldsOnlyCharacters(text))
        return std::nullopt;
    try {
#ifdef _WIN32
        return std::filesystem::path(text);
#else
        return std::filesystem::path(NameBytes(text));
#endif
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::wstring> WideFromPath(const std::filesystem::path& path)
{
    try {
#ifdef _WIN32
        std::wstring wide = path.wstring();
        if (!HoldsOnlyCharacters(wide))
            return std::nullopt;
        return wide;
#else
        return WideName(path.native());
#endif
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
