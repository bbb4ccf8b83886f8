/*
 * Matches USB ids against a device table and puts the table into words. Both checks require the
 * table's vendor id together with a product id, and DescribeDeviceTable builds its line from the
 * two text helpers.
 */
#include "device/DeviceTable.h"

#include <algorithm>
#include <cstdio>

bool DeviceTable::IsReceiver(std::uint16_t vendor, std::uint16_t product) const
{
    return vendor == vendorId && product == receiverProductId;
}

bool DeviceTable::IsDriveCopyModel(std::uint16_t vendor, std::uint16_t product) const
{
    return vendor == vendorId
           && std::find(driveCopyProductIds.begin(), driveCopyProductIds.end(), product) != driveCopyProductIds.end();
}

const char* DeviceTableSourceName(DeviceTableSource source)
{
    switch (source) {
    case DeviceTableSource::CommandLine:
        return "command-line";
    case DeviceTableSource::Environment:
        return "environment";
    case DeviceTableSource::UserFile:
        return "user-file";
    case DeviceTableSource::SystemFile:
        return "system-file";
    // Leaves the switch for the return below, which also catches a value outside the enumerators,
    // so the result is never null.
    case DeviceTableSource::BuiltIn:
        break;
    }
    return "built-in";
}

std::string UsbIdText(std::uint16_t id)
{
    // "0x", four digits and the terminating null take 7 of the 8 bytes.
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", id);
    return text;
}

std::string DescribeDeviceTable(const DeviceTable& table)
{
    std::string text = "vendor-id = " + UsbIdText(table.vendorId) + "; receiver-product-id = "
                       + UsbIdText(table.receiverProductId) + "; drive-copy-product-ids = ";
    for (std::size_t i = 0; i < table.driveCopyProductIds.size(); ++i)
        text += (i == 0 ? "" : ", ") + UsbIdText(table.driveCopyProductIds[i]);
    text += std::string(" (") + DeviceTableSourceName(table.source);
    if (!table.file.empty()) {
        // u8string yields char8_t in C++20, so the UTF-8 bytes are copied into a plain string.
        const std::u8string path = table.file.u8string();
        text += " " + std::string(path.begin(), path.end());
    }
    return text + ")";
}
