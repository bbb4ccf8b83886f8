#pragma once
// The machine's own seams for the main window: the HID bus and the USB device list of
// device/windows, the drive letters of drivecopy/windows and the program's folder. Device
// changes reach the window itself as WM_DEVICECHANGE, so its watcher is the window's.
#include "device/SystemDevices.h"
#include "win32/DeviceSeams.h"
#include "win32/WindowDeviceWatcher.h"

class CSystemSeams {
public:
    CSystemSeams();
    // Valid while this object lives.
    DeviceSeams Seams();

private:
    SystemDevices m_Devices;
    CWindowDeviceWatcher m_Watcher;
};
