#pragma once
// The present USB devices from SetupAPI: the production IUsbDeviceList on Windows.
#include "device/UsbDeviceList.h"

class SetupApiUsbDeviceList : public IUsbDeviceList {
public:
    // The present devices of the USB device interface class whose instance id names both
    // ids ("USB\VID_xxxx&PID_xxxx\..."); empty when the list cannot be had.
    std::vector<UsbDeviceIds> PresentDevices() override;
};
