#pragma once
// Every attached update device, as the discovery classifies them, for a listing: the
// drive-copy models among the USB devices and the receiver's HID interfaces. The discovery
// itself (CHid::FindUpdateDevice) still decides which one an update uses.
#include "device/DeviceTable.h"
#include "device/HidBus.h"
#include "device/UsbDeviceList.h"

#include <cstdint>
#include <string>
#include <vector>

// True for the table's vendor id with one of its drive-copy product ids.
bool IsDriveCopyModel(const DeviceTable& table, const UsbDeviceIds& ids);
// True for a HID interface listed with the receiver's ids (before anyone has opened it).
bool ListedAsReceiver(const DeviceTable& table, const ListedHidInterface& listed);

enum class UpdateDeviceKind { Receiver, DriveCopyModel };

struct UpdateDeviceEntry {
    UpdateDeviceKind kind = UpdateDeviceKind::Receiver;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string path;  // the receiver's interface path; empty for a drive-copy model
    bool opens = true;  // the receiver's interface could be opened for reading and writing
    HidFailure failure;  // why it could not be opened; kind None when it could
};

// The drive-copy models first (the discovery looks for them first), in the USB list's order,
// then the receiver's interfaces in the HID bus's order: those that open and show the
// receiver's ids, and those listed with its ids that may not be opened, with the reason.
// Every handle opened to identify an interface is closed again before this returns.
// The devices are classified with table, the table in force.
std::vector<UpdateDeviceEntry> ListUpdateDevices(const DeviceTable& table, IUsbDeviceList& usbDevices, IHidBus& bus);
