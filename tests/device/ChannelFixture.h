#pragma once
// A CHid on the emulated bus with one receiver attached and found.
#include "EmulatedHidBus.h"
#include "FakeDeviceWatcher.h"
#include "FakeUsbDeviceList.h"
#include "Hid.h"
#include "UsbIds.h"

#include <gtest/gtest.h>

inline const std::string ReceiverPath = "/dev/hidraw-receiver";

class ChannelFixture : public testing::Test {
protected:
    void OpenReceiver()
    {
        ASSERT_EQ(hid.FindUpdateDevice(), 1);
        ASSERT_EQ(hid.OpenHidByPath(), 1);
    }

    EmulatedHidBus bus;
    FakeUsbDeviceList usb;
    FakeDeviceWatcher watcher;
    std::shared_ptr<EmulatedReceiver> receiver = bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
    CHid hid{bus, usb, watcher};
};
