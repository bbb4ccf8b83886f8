#pragma once
// The application's seams made of emulated parts: an HID bus (empty until a test attaches
// a receiver), a USB device list, a device watcher, one 104 KiB drive that is a temporary
// folder, and a program folder beside it, where the drive copy stages. Declare it before the
// window that uses it.
#include "app/AppSeams.h"
#include "tests/support/EmulatedHidBus.h"
#include "tests/support/FakeDeviceWatcher.h"
#include "tests/support/FakeUsbDeviceList.h"
#include "tests/support/FakeVolumeList.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/ReceiverChannel.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <memory>

class TestSeams {
public:
    TestSeams();

    AppSeams Seams();

    // A receiver at the configured ids, at ReceiverPath.
    std::shared_ptr<EmulatedReceiver> AttachReceiver();
    // A drive-copy model in the USB device list.
    void AttachDriveCopyModel();

    EmulatedHidBus bus;
    FakeUsbDeviceList usb;
    FakeDeviceWatcher watcher;
    TempFolder root;
    const std::filesystem::path programFolder = root.Path() / "program";
    const std::filesystem::path drive = root.Path() / "drive";
    FakeVolumeList volumes;
    // The real copy; the drive is a plain folder, so any filesystem size passes.
    const FlushedFileCopy fileCopy{[](std::uint64_t) { return true; }};
};
