#include "device/UpdateDeviceList.h"

#include "device/Hid.h"
#include "device/UsbIds.h"

#include <algorithm>

bool IsDriveCopyModel(const UsbDeviceIds& ids)
{
    return ids.vendorId == UsbVendorId &&
           std::find(DriveCopyProductIds.begin(), DriveCopyProductIds.end(), ids.productId) !=
               DriveCopyProductIds.end();
}

std::vector<UpdateDeviceEntry> ListUpdateDevices(IUsbDeviceList& usbDevices, IHidBus& bus)
{
    std::vector<UpdateDeviceEntry> entries;
    for (const UsbDeviceIds& ids : usbDevices.PresentDevices())
        if (IsDriveCopyModel(ids))
            entries.push_back({UpdateDeviceKind::DriveCopyModel, ids.vendorId, ids.productId, {}, true});

    for (const std::string& path : bus.EnumerateInterfaces()) {
        const std::unique_ptr<IHidHandle> handle = bus.Open(path);
        std::uint16_t vendorId = 0;
        std::uint16_t productId = 0;
        // As in the discovery: an interface that cannot be opened, or whose ids cannot be
        // read, is never taken for the receiver.
        if (handle && handle->GetAttributes(vendorId, productId) &&
            ClassifyHidDevice(vendorId, productId) == ModelReceiver)
            entries.push_back({UpdateDeviceKind::Receiver, vendorId, productId, path, true});
    }
    return entries;
}
