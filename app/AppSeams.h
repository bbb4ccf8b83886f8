#pragma once
// What the application reaches the machine through: the HID bus, the USB device list, the
// device-change watcher, the drives, the folders where the drive copy may stage its image, the
// copy onto the drive, the device table and what keeps the machine from shutting down during an
// update. Each front end's main passes the machine's own (CMachineSeams) and its own shutdown
// blocker; tests pass emulated ones.
#include "app/ShutdownBlocker.h"
#include "device/DeviceWatcher.h"
#include "device/HidBus.h"
#include "device/UsbDeviceList.h"
#include "devicetable/DeviceTableSearch.h"
#include "drivecopy/FileCopy.h"
#include "drivecopy/VolumeList.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

struct AppSeams {
    IHidBus& hidBus;
    IUsbDeviceList& usbDevices;
    // Null for a front end that follows no device changes (the terminal runs one command).
    IDeviceWatcher* watcher;
    const IVolumeList& volumes;
    // Where the drive copy stages "1.dat", in the order tried (the machine's:
    // MachineStagingFolders()).
    std::vector<std::filesystem::path> stagingFolders;
    // The copy onto the device's drive; the machine's flushed copy, bound to a 104 KiB drive,
    // when null.
    const IFileCopy* fileCopy = nullptr;
    // The device table in force, or why the file that should give it is bad; the built-in
    // table unless a main has looked for one (CMachineSeams).
    DeviceTableLoad deviceTable{BuiltInDeviceTable(), {}};
    // Where the table is looked for: the terminal looks again, its --devices FILE first.
    DeviceTableLocations deviceTableLocations{};
    // How long an update waits for a silent receiver; the engine's own limit when unset. Tests
    // that replay a silent receiver shorten it.
    std::optional<std::chrono::milliseconds> replySilenceLimit = std::nullopt;
    // Blocks shutdown, sleep and logoff while an update runs; null where the front end has
    // none (then nothing is blocked).
    IShutdownBlocker* shutdownBlocker = nullptr;
};
