#include "device/UpdateDeviceList.h"

#include "device/Hid.h"

bool IsDriveCopyModel(const DeviceTable& table, const UsbDeviceIds& ids)
{
    return table.IsDriveCopyModel(ids.vendorId, ids.productId);
}

bool ListedAsReceiver(const DeviceTable& table, const ListedHidInterface& listed)
{
    return listed.idsKnown && ClassifyHidDevice(table, listed.vendorId, listed.productId) == ModelReceiver;
}

std::vector<UpdateDeviceEntry> ListUpdateDevices(const DeviceTable& table, IUsbDeviceList& usbDevices, IHidBus& bus)
{
    std::vector<UpdateDeviceEntry> entries;
    for (const UsbDeviceIds& ids : usbDevices.PresentDevices())
        if (IsDriveCopyModel(table, ids))
            entries.push_back({UpdateDeviceKind::DriveCopyModel, ids.vendorId, ids.productId, {}, true, {}});

    for (const ListedHidInterface& listed : bus.ListInterfaces()) {
        const std::string& path = listed.path;
        const std::unique_ptr<IHidHandle> handle = bus.Open(path);
        if (!handle) {
            // The node is there with the receiver's ids, but this user may not open it (or
            // someone else holds it): listed with the reason rather than left out.
            if (ListedAsReceiver(table, listed)) {
                HidFailure failure = bus.LastOpenFailure();
                if (failure.kind == HidFailureKind::None)
                    failure.kind = HidFailureKind::Other;
                entries.push_back(
                    {UpdateDeviceKind::Receiver, listed.vendorId, listed.productId, path, false, std::move(failure)});
            }
            continue;
        }
        std::uint16_t vendorId = 0;
        std::uint16_t productId = 0;
        // As in the discovery: an interface that cannot be opened, or whose ids cannot be
        // read, is never taken for the receiver.
        if (handle && handle->GetAttributes(vendorId, productId)
            && ClassifyHidDevice(table, vendorId, productId) == ModelReceiver)
            entries.push_back({UpdateDeviceKind::Receiver, vendorId, productId, path, true, {}});
    }
    return entries;
}
