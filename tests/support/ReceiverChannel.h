#pragma once
// A CHid on an emulated bus with one receiver attached at the configured ids.
#include "device/Hid.h"
#include "device/UsbIds.h"
#include "tests/support/EmulatedHidBus.h"
#include "tests/support/FakeDeviceWatcher.h"
#include "tests/support/FakeUsbDeviceList.h"

#include <memory>

// Where the emulated receiver sits on the emulated bus, in every test that attaches one.
inline constexpr char ReceiverPath[] = "/dev/hidraw-receiver";

struct ReceiverChannel {
    // Scans and opens the receiver; true when both worked.
    bool FindAndOpen() { return hid.FindUpdateDevice() == 1 && hid.OpenHidByPath() == 1; }

    EmulatedHidBus bus;
    FakeUsbDeviceList usb;
    FakeDeviceWatcher watcher;
    std::shared_ptr<EmulatedReceiver> receiver = bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
    CHid hid{bus, usb, watcher, BuiltInDeviceTable()};
};
