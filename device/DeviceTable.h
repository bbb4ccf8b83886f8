#pragma once
// The device table: the USB ids that tell the update devices apart (the vendor id, the
// receiver's product id and the product ids of the drive-copy family), and where this table
// came from. The application holds the table in force and hands it to the discovery; nothing
// else names the ids.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Where a table came from, in the order they are looked for: the first found wins.
enum class DeviceTableSource {
    CommandLine,  // --devices FILE of the terminal front end
    Environment,  // the file named by ORVANE_DEVICES
    UserFile,  // the user's devices.conf
    SystemFile,  // the system's devices.conf
    BuiltIn,  // the build's own settings
};

// The drive-copy family has at least one and at most this many product ids.
constexpr std::size_t MaxDriveCopyProductIds = 8;

struct DeviceTable {
    std::uint16_t vendorId = 0;
    std::uint16_t receiverProductId = 0;
    std::vector<std::uint16_t> driveCopyProductIds;
    DeviceTableSource source = DeviceTableSource::BuiltIn;
    std::filesystem::path file;  // the file it was read from; empty for the built-in table
    // The built-in table of a build that carries the placeholder ids, which match no real
    // device: the real ones have to come from a file.
    bool placeholder = false;

    // The receiver: the vendor id with the receiver's product id.
    bool IsReceiver(std::uint16_t vendor, std::uint16_t product) const;
    // A drive-copy model: the vendor id with one of the family's product ids.
    bool IsDriveCopyModel(std::uint16_t vendor, std::uint16_t product) const;

    bool operator==(const DeviceTable&) const = default;
};

// The table from the build's settings (the CMake cache), used when no file gives one.
DeviceTable BuiltInDeviceTable();

// The machine-readable name of a source ("command-line", "environment", "user-file",
// "system-file", "built-in").
const char* DeviceTableSourceName(DeviceTableSource source);

// A 16-bit id as four lower-case hexadecimal digits with "0x" ("0x0abc").
std::string UsbIdText(std::uint16_t id);

// One line that says which ids are in force and where they came from, in the file's own
// notation: "vendor-id = 0x1234; receiver-product-id = 0x5678; drive-copy-product-ids =
// 0x5679, 0x567a (user-file /home/user/.config/orvane-update/devices.conf)".
std::string DescribeDeviceTable(const DeviceTable& table);
