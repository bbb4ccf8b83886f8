#pragma once
// What the main window reaches the machine through: the HID bus, the USB device list, the
// device-change watcher, the drives and the program's folder (where the drive copy stages
// its image). The application passes the system's own; tests pass emulated ones.
#include "device/DeviceWatcher.h"
#include "device/HidBus.h"
#include "device/UsbDeviceList.h"
#include "drivecopy/FileCopy.h"
#include "drivecopy/VolumeList.h"

#include <filesystem>

struct DeviceSeams {
    IHidBus& hidBus;
    IUsbDeviceList& usbDevices;
    IDeviceWatcher& watcher;
    const IVolumeList& volumes;
    std::filesystem::path programFolder;
    // The copy onto the device's drive; the flushed copy bound to a 104 KiB drive when null.
    const IFileCopy* fileCopy = nullptr;
};
