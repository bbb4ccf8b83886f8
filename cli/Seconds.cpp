/*
 * Reads and writes seconds for the command line: a validator that accepts a number within bounds,
 * and a formatter that turns milliseconds into a short decimal.
 */
#include "cli/Seconds.h"

#include "cli/Utf8.h"
#include "common/Texts.h"

#include <charconv>
#include <string>

namespace {

// A number as the user would write it: "0", "3600", "0.5".
std::string NumberText(double value)
{
    char text[32];
    // to_chars writes no terminating zero, so the string is cut at the returned pointer.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace

CLI::Validator SecondsFrom(double low, double high)
{
    const std::string message =
        Utf8(LoadText(TextNumberRange, {Utf8ToWide(NumberText(low)), Utf8ToWide(NumberText(high))}));
    // Bounds and message are captured by value because the validator is used after this function
    // has returned.
    return CLI::Validator(
        [=](std::string& value) -> std::string {
            double number = 0;
            const char* end = value.data() + value.size();
            const auto result = std::from_chars(value.data(), end, number);
            // The number has to take up the whole argument: "5s" stops before the end and is
            // refused. A "nan" parses but fails both comparisons.
            const bool whole = result.ec == std::errc() && result.ptr == end;
            return whole && number >= low && number <= high ? std::string() : message;
        },
        "");
}

std::wstring SecondsText(std::chrono::milliseconds duration)
{
    const long long ms = duration.count();
    std::wstring text = std::to_wstring(ms / 1000);
    if (long long rest = ms % 1000; rest != 0) {
        // Adding 1000 keeps leading zeros: 50 ms gives "1050", then "050", then "05", so the
        // result is "0.05". The rest is not zero, so a digit remains when the trailing zeros are
        // gone.
        std::wstring digits = std::to_wstring(1000 + rest).substr(1);
        while (digits.back() == L'0')
            digits.pop_back();
        text += L"." + digits;
    }
    return text;
}
