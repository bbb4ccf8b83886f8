/*
 * Gathers the build's USB id settings into one DeviceTableIds value.
 */
#include "device/DeviceTableInForce.h"

#include "device/UsbIds.h"

DeviceTableIds DeviceTableInForce()
{
    return {UsbVendorId, ReceiverProductId, {DriveCopyProductIds.begin(), DriveCopyProductIds.end()}};
}
