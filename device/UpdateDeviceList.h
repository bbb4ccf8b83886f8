#pragma once
// Every attached update device, as the discovery classifies them, for a listing: the
// drive-copy models among the USB devices and the receiver's HID interfaces. The discovery
// itself (CHid::FindUpdateDevice) still decides which one an update uses.
#include "device/HidBus.h"
#include "device/UsbDeviceList.h"

#include <cstdint>
#include <string>
#include <vector>

// True for the configured vendor id with one of the four drive-copy product ids.
bool IsDriveCopyModel(const UsbDeviceIds& ids);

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
std::vector<UpdateDeviceEntry> ListUpdateDevices(IUsbDeviceList& usbDevices, IHidBus& bus);
