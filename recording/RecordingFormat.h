#pragma once
// The names a recording of the device exchange is written with, shared by the recorder and
// the reader. A recording is JSON Lines: a header line, one line per event at the device seam
// in the order the events happened, and an end line.
#include "device/HidBus.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The layout's version. A reader refuses a recording of a newer one.
constexpr int RecordingFormatVersion = 1;
// The header's "recording" field, which tells a recording from any other JSON Lines file.
constexpr const char* RecordingMagic = "orvane-update device exchange";

// The events, by their "event" field.
namespace RecordedEventName {
constexpr const char* UsbDevices = "usb-devices";  // the USB device list: ids
constexpr const char* HidPaths = "hid-paths";  // the HID interfaces' paths
constexpr const char* HidInterfaces = "hid-interfaces";  // the HID interfaces with their ids
constexpr const char* Open = "open";  // an open: the handle's number, or why it failed
constexpr const char* Attributes = "attributes";  // the ids read through an open handle
constexpr const char* Write = "write";  // one output report and the result
constexpr const char* Read = "read";  // one read: a report, or timeout, gone, error
constexpr const char* Close = "close";  // a handle closed
constexpr const char* Drives = "drives";  // the drives the drive copy searches, in order
constexpr const char* DriveSize = "drive-size";  // one drive's total size
constexpr const char* DriveCopy = "drive-copy";  // the copy onto the drive: where, and the result
constexpr const char* End = "end";  // the last line: the session's summary
}  // namespace RecordedEventName

const char* WriteResultName(HidWriteResult result);
const char* ReadResultName(HidReadResult result);
const char* FailureKindName(HidFailureKind kind);
std::optional<HidWriteResult> WriteResultNamed(std::string_view name);
std::optional<HidReadResult> ReadResultNamed(std::string_view name);
std::optional<HidFailureKind> FailureKindNamed(std::string_view name);

// Report bytes as lower-case hexadecimal, two digits a byte, no separators.
std::string HexBytes(const std::uint8_t* bytes, std::size_t length);
std::optional<std::vector<std::uint8_t>> BytesOfHex(std::string_view hex);

// "linux" or "windows".
const char* RecordingPlatform();
