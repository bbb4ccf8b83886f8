/*
 * Turns hexadecimal text into 16-bit USB ids. One template reads the digits for both narrow and
 * wide text, and the instance id parser locates its two tags, then runs the wide overload on what
 * follows each.
 */
#include "device/InstanceId.h"

namespace {
template <typename Char>
bool ParseHex(std::basic_string_view<Char> text, std::uint16_t& value)
{
    unsigned result = 0;
    std::size_t digits = 0;
    // Stopping after four digits keeps result within 0xFFFF, so the cast below loses nothing.
    // "1a2&" gives 1, 26, 418 and ends at the ampersand.
    for (; digits < text.size() && digits < 4; ++digits) {
        const Char c = text[digits];
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        result = result * 16 + digit;
    }
    if (digits == 0)
        return false;
    value = static_cast<std::uint16_t>(result);
    return true;
}
}  // namespace

bool ParseHexId(std::wstring_view text, std::uint16_t& value)
{
    return ParseHex(text, value);
}

bool ParseHexId(std::string_view text, std::uint16_t& value)
{
    return ParseHex(text, value);
}

bool ParseUsbInstanceId(std::wstring_view instanceId, UsbDeviceIds& ids)
{
    constexpr std::wstring_view vendorTag = L"VID_";
    constexpr std::wstring_view productTag = L"PID_";
    const std::size_t vendorAt = instanceId.find(vendorTag);
    const std::size_t productAt = instanceId.find(productTag);
    if (vendorAt == std::wstring_view::npos || productAt == std::wstring_view::npos)
        return false;

    // Both ids go into a local first, so a good vendor id followed by a bad product id leaves the
    // caller's ids unchanged.
    UsbDeviceIds parsed;
    if (!ParseHexId(instanceId.substr(vendorAt + vendorTag.size()), parsed.vendorId))
        return false;
    if (!ParseHexId(instanceId.substr(productAt + productTag.size()), parsed.productId))
        return false;
    ids = parsed;
    return true;
}
