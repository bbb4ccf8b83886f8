#pragma once
// USB ids from text: the Windows device instance id ("USB\VID_xxxx&PID_xxxx\...") and the
// hexadecimal sysfs attributes (idVendor, idProduct).
#include "device/UsbDeviceList.h"

#include <cstdint>
#include <string_view>

// Reads one to four hexadecimal digits (either case) at the start of text, as "%4X" does
// for the text that instance ids and sysfs hold. False when no digit is there.
bool ParseHexId(std::wstring_view text, std::uint16_t& value);
bool ParseHexId(std::string_view text, std::uint16_t& value);

// Finds the first "VID_" and the first "PID_" (case-sensitive) and reads the id after
// each. False, and ids untouched, unless both are there and both parse.
bool ParseUsbInstanceId(std::wstring_view instanceId, UsbDeviceIds& ids);
