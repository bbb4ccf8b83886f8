#pragma once
// The machine's own devices behind the seams: the HID bus, the USB device list and the device
// watcher of the system the program was built for (device/linux: hidapi and libudev;
// device/windows: SetupAPI, hid.dll and device notifications). Front ends take them from here
// and never name a backend.
#include "device/DeviceWatcher.h"
#include "device/HidBus.h"
#include "device/UsbDeviceList.h"

#include <memory>

struct SystemDevices {
    std::unique_ptr<IHidBus> hidBus;
    std::unique_ptr<IUsbDeviceList> usbDevices;
    std::unique_ptr<IDeviceWatcher> watcher;
};

// New instances of the system's implementations; the caller owns them.
SystemDevices MakeSystemDevices();
