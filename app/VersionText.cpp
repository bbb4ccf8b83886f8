#include "app/VersionText.h"

#include "common/Texts.h"

#include <charconv>
#include <cwchar>

namespace {

// The fixed-point conversion ("%.02f") in the format turned into "%ls", with the number it
// stands for written by std::to_chars: the digits and the point are the same in every locale,
// so the version always reads "V1.23" (never "V1,23"), and no process-wide locale is touched.
struct PreparedFormat {
    std::wstring format;
    std::wstring number;
};

PreparedFormat PrepareFixedConversion(const std::wstring& format, double value)
{
    PreparedFormat prepared{format, {}};
    for (std::size_t at = format.find(L'%'); at != std::wstring::npos; at = format.find(L'%', at + 2)) {
        if (at + 1 < format.size() && format[at + 1] == L'%')
            continue;  // a literal percent sign
        std::size_t end = at + 1;
        while (end < format.size() && std::wcschr(L"-+ #0", format[end]) != nullptr)
            ++end;
        while (end < format.size() && format[end] >= L'0' && format[end] <= L'9')
            ++end;
        int precision = 6;
        if (end < format.size() && format[end] == L'.') {
            precision = 0;
            for (++end; end < format.size() && format[end] >= L'0' && format[end] <= L'9'; ++end)
                precision = precision * 10 + (format[end] - L'0');
        }
        if (end >= format.size() || format[end] != L'f')
            return prepared;  // the first conversion takes no fixed-point number
        char digits[64];
        const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
        if (result.ec != std::errc())
            return prepared;
        prepared.number.assign(digits, result.ptr);
        prepared.format.replace(at, end + 1 - at, L"%ls");
        return prepared;
    }
    return prepared;
}

template <typename... Args>
std::wstring FormatInCLocale(const std::wstring& format, double value, Args... args)
{
    const PreparedFormat prepared = PrepareFixedConversion(format, value);
    if (prepared.number.empty())
        return std::wstring();
    wchar_t text[256];
    const int n =
        std::swprintf(text, sizeof text / sizeof text[0], prepared.format.c_str(), prepared.number.c_str(), args...);
    return n < 0 ? std::wstring() : std::wstring(text, static_cast<std::size_t>(n));
}

// The word read as an unsigned number, made single precision and divided in single precision.
double HundredthsInSinglePrecision(std::uint32_t value)
{
    const float hundredths = static_cast<float>(value) / 100.0f;
    return static_cast<double>(hundredths);
}

}  // namespace

std::wstring ConfirmationText(const FirmwareInfo& info)
{
    const unsigned beta = BetaNumber(info.Version);
    if (beta == 0)
        return FormatInCLocale(LoadText(TextConfirmVersion), HundredthsInSinglePrecision(info.Version));
    return FormatInCLocale(LoadText(TextConfirmBetaVersion), HundredthsInSinglePrecision(info.Version & 0xFFFFu),
                           static_cast<int>(beta));
}

std::wstring RecordVersionText(const FirmwareInfo& info)
{
    const unsigned beta = BetaNumber(info.Version);
    if (beta == 0)
        return FormatInCLocale(std::wstring(L"V%.02f"), HundredthsInSinglePrecision(info.Version));
    return FormatInCLocale(std::wstring(L"V%.02f  Beta%d"), HundredthsInSinglePrecision(info.Version & 0xFFFFu),
                           static_cast<int>(beta));
}

std::wstring StatusVersionText(std::uint32_t versionWord)
{
    if (versionWord == 0xFFFFFFFFu)
        return L"?";
    return FormatInCLocale(std::wstring(L"V%0.2f"), HundredthsInSinglePrecision(versionWord & 0xFFFFu));
}
