#pragma once
// A CHid on the emulated bus with one receiver attached, for tests that open it themselves.
#include "tests/support/ReceiverChannel.h"

#include <gtest/gtest.h>

class ChannelFixture : public testing::Test {
protected:
    void OpenReceiver() { ASSERT_TRUE(channel.FindAndOpen()); }

    ReceiverChannel channel;
    EmulatedHidBus& bus = channel.bus;
    FakeUsbDeviceList& usb = channel.usb;
    FakeDeviceWatcher& watcher = channel.watcher;
    std::shared_ptr<EmulatedReceiver>& receiver = channel.receiver;
    CHid& hid = channel.hid;
};
