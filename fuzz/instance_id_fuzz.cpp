// The USB ids read from text: Windows instance ids ("USB\VID_xxxx&PID_xxxx\...") and the
// hexadecimal sysfs attributes, on any text.
#include "device/InstanceId.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Each byte one wide character, so "VID_" is four bytes for the fuzzer to find.
    const std::wstring wide(bytes.begin(), bytes.end());

    UsbDeviceIds ids{0x1111, 0x2222};
    const UsbDeviceIds before = ids;
    if (!ParseUsbInstanceId(wide, ids) && (ids.vendorId != before.vendorId || ids.productId != before.productId))
        __builtin_trap();  // a failed parse leaves the ids alone
    std::uint16_t value = 0;
    ParseHexId(bytes, value);
    ParseHexId(std::wstring_view(wide), value);
    return 0;
}
