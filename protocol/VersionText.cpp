/*
 * Turns version words into display text: the number is divided by 100 in single precision, then
 * formatted under C numeric conventions. The confirmation and record texts switch to a second
 * format when BetaNumber returns nonzero, while the status text has no beta part.
 */
#include "protocol/VersionText.h"

#include "common/Texts.h"

#include <clocale>
#include <cwchar>
#include <locale.h>

namespace {

// Formats with the "C" numeric conventions whatever locale the program runs in, so the
// version always reads "V1.23" (never "V1,23").
template <typename... Args>
std::wstring FormatInCLocale(const std::wstring& format, Args... args)
{
    // Created on first use and kept for later calls; if newlocale fails, the thread's current
    // locale stays in force.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const locale_t previous = cLocale ? uselocale(cLocale) : static_cast<locale_t>(0);
    wchar_t text[256];
    const int n = std::swprintf(text, sizeof text / sizeof text[0], format.c_str(), args...);
    // uselocale affects the calling thread alone, which must get its own locale back.
    if (previous)
        uselocale(previous);
    // A negative count means the text did not fit or could not be converted, and gives an empty
    // string.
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
    return FormatInCLocale(LoadText(TextConfirmBetaVersion),
                           HundredthsInSinglePrecision(info.Version & 0xFFFFu), static_cast<int>(beta));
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
    // The upper 16 bits are dropped: 0x0002007B leaves 0x7B = 123, shown as V1.23.
    return FormatInCLocale(std::wstring(L"V%0.2f"), HundredthsInSinglePrecision(versionWord & 0xFFFFu));
}
