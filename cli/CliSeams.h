#pragma once
// What the terminal front end reaches the machine through, as the window does: the HID bus,
// the USB device list, the drives and the program's folder (where a drive copy stages its
// image). main passes the machine's own; tests pass the emulated receiver and fakes. The
// terminal follows no device changes, so it needs no watcher.
#include "device/HidBus.h"
#include "device/UsbDeviceList.h"
#include "drivecopy/FileCopy.h"
#include "drivecopy/VolumeList.h"

#include <filesystem>

struct CliSeams {
    IHidBus& hidBus;
    IUsbDeviceList& usbDevices;
    const IVolumeList& volumes;
    std::filesystem::path programFolder;
    // The copy onto the device's drive; the flushed copy bound to a 104 KiB drive when null.
    const IFileCopy* fileCopy = nullptr;
};
