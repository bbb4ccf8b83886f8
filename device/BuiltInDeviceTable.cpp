// The one place that reads the build's id settings.
#include "device/DeviceTable.h"
#include "device/UsbIds.h"

DeviceTable BuiltInDeviceTable()
{
    DeviceTable table;
    table.vendorId = UsbVendorId;
    table.receiverProductId = ReceiverProductId;
    table.driveCopyProductIds.assign(DriveCopyProductIds.begin(), DriveCopyProductIds.end());
    table.source = DeviceTableSource::BuiltIn;
    table.placeholder = UsbIdsArePlaceholders;
    return table;
}
