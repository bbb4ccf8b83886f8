/*
 * Translates between the exchange's enum values and the words a recording uses for them, and
 * between report bytes and hexadecimal text. Each enum has one table that serves both directions,
 * so the word the recorder writes is the word the reader looks up. Changing a word in a table
 * makes recordings that hold the old one unreadable.
 */
#include "recording/RecordingFormat.h"

#include <array>
#include <utility>

namespace {

// A value added to the enum needs a row here, else it is written as "?", which the lookup by name
// does not find.
constexpr std::array<std::pair<HidWriteResult, const char*>, 3> WriteResults{{
    {HidWriteResult::Written, "written"},
    {HidWriteResult::Gone, "gone"},
    {HidWriteResult::Error, "error"},
}};
constexpr std::array<std::pair<HidReadResult, const char*>, 4> ReadResults{{
    {HidReadResult::Report, "report"},
    {HidReadResult::Timeout, "timeout"},
    {HidReadResult::Gone, "gone"},
    {HidReadResult::Error, "error"},
}};
constexpr std::array<std::pair<HidFailureKind, const char*>, 7> FailureKinds{{
    {HidFailureKind::None, "none"},
    {HidFailureKind::PermissionDenied, "permission-denied"},
    {HidFailureKind::NotFound, "not-found"},
    {HidFailureKind::Busy, "busy"},
    {HidFailureKind::Unplugged, "unplugged"},
    {HidFailureKind::NoBackend, "no-backend"},
    {HidFailureKind::Other, "other"},
}};

// Searches from the top and gives "?" for a value without a row, so callers never get a null
// pointer.
template <typename Table, typename Value>
const char* NameIn(const Table& table, Value value)
{
    for (const auto& [v, name] : table)
        if (v == value)
            return name;
    return "?";
}

// Value appears only in the return type and cannot be deduced, so callers name it; Table follows
// from the argument.
template <typename Value, typename Table>
std::optional<Value> ValueIn(const Table& table, std::string_view name)
{
    for (const auto& [v, n] : table)
        if (name == n)
            return v;
    return std::nullopt;
}

// Takes upper case too, although HexBytes writes lower case. The result is 0 to 15, or -1 for any
// other character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

const char* WriteResultName(HidWriteResult result)
{
    return NameIn(WriteResults, result);
}

const char* ReadResultName(HidReadResult result)
{
    return NameIn(ReadResults, result);
}

const char* FailureKindName(HidFailureKind kind)
{
    return NameIn(FailureKinds, kind);
}

std::optional<HidWriteResult> WriteResultNamed(std::string_view name)
{
    return ValueIn<HidWriteResult>(WriteResults, name);
}

std::optional<HidReadResult> ReadResultNamed(std::string_view name)
{
    return ValueIn<HidReadResult>(ReadResults, name);
}

std::optional<HidFailureKind> FailureKindNamed(std::string_view name)
{
    return ValueIn<HidFailureKind>(FailureKinds, name);
}

std::string HexBytes(const std::uint8_t* bytes, std::size_t length)
{
    constexpr char digits[] = "0123456789abcdef";
    std::string text(length * 2, '0');
    for (std::size_t i = 0; i < length; ++i) {
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 0x0F];
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> BytesOfHex(std::string_view hex)
{
    // Two digits make a byte, so an odd count is refused. Empty text is valid and gives an empty
    // vector, not nullopt.
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexDigit(hex[2 * i]);
        const int low = HexDigit(hex[2 * i + 1]);
        // Tested before the halves are joined, as -1 would spoil the shift. For "3c" they are 3
        // and 12, and 3 << 4 | 12 is 0x3C.
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return bytes;
}

const char* RecordingPlatform()
{
#ifdef _WIN32
    return "windows";
#else
    return "linux";
#endif
}
