#pragma once
// The present USB devices from libudev: the production IUsbDeviceList.
#include "device/UsbDeviceList.h"

class UdevUsbDeviceList : public IUsbDeviceList {
public:
    // The usb_device nodes with readable idVendor and idProduct; empty when udev fails.
    std::vector<UsbDeviceIds> PresentDevices() override;
};
