#pragma once
// The device table file ("devices.conf"): UTF-8 text of blank lines, comments from "#" to the
// end of the line, and "key = value" lines with exactly these keys:
//
//     vendor-id = 0x1234
//     receiver-product-id = 0x5678
//     drive-copy-product-ids = 0x5679, 0x567a, 0x567b, 0x567c
//
// Each number is a 16-bit id, hexadecimal with "0x" or decimal with "0d". lsusb shows ids as
// four hexadecimal digits ("1234:5678"), and "1234" read as decimal would silently be another
// id: digits alone, and any four hexadecimal digits without "0x" ("046d", "0d12" too), are
// refused with the form to write instead. The drive-copy family has 1 to 8 ids. Every key must be there, once. A bad
// file is refused whole, with the line and the problem: its ids are never mixed with another table's.
#include "device/DeviceTable.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

enum class DeviceTableProblem {
    None,
    Unreadable,  // the file cannot be opened or read (detail: the system's reason)
    NotUtf8,  // the line is not UTF-8 text
    NotKeyValue,  // the line is not "key = value"
    UnknownKey,  // detail: the key
    RepeatedKey,  // detail: the key, given on an earlier line too
    NotANumber,  // detail: the value
    AmbiguousNumber,  // detail: the value, digits without "0x" or "0d"
    HexWithoutPrefix,  // detail: the value, four hexadecimal digits with a letter, no "0x"
    OutOfRange,  // detail: the value, larger than 0xFFFF
    DriveCopyCount,  // not 1 to 8 drive-copy ids
    RepeatedId,  // detail: the id, listed twice among the drive-copy ids
    IdInBothFamilies,  // detail: the id, the receiver's and a drive-copy model's
    MissingKey,  // detail: the key no line gives (vendor-id among them)
};

struct DeviceTableError {
    DeviceTableProblem problem = DeviceTableProblem::None;
    std::filesystem::path file;
    unsigned line = 0;  // 1 for the first line; 0 when the problem is the whole file's
    std::string detail;  // UTF-8

    bool operator==(const DeviceTableError&) const = default;
};

// A table, or why there is none.
struct DeviceTableLoad {
    std::optional<DeviceTable> table;
    DeviceTableError error;  // problem None when table holds a value

    bool Ok() const { return table.has_value(); }
};

// The table that text gives; file and source are recorded in the table or the error.
DeviceTableLoad ParseDeviceTable(std::string_view text, const std::filesystem::path& file, DeviceTableSource source);

// Reads the file and parses it.
DeviceTableLoad ReadDeviceTableFile(const std::filesystem::path& file, DeviceTableSource source);
