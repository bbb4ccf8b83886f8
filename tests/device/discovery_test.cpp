// Discovery: the drive-copy scan, the HID walk, the model code and the registration.
#include "tests/support/EmulatedHidBus.h"
#include "tests/support/FakeDeviceWatcher.h"
#include "tests/support/FakeUsbDeviceList.h"
#include "device/Hid.h"
#include "tests/support/ReceiverChannel.h"
#include "device/UsbIds.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint16_t OtherVendor = static_cast<std::uint16_t>(UsbVendorId ^ 0x0F0F);
constexpr std::uint16_t OtherProduct = 0x7E57;
static_assert(OtherProduct != ReceiverProductId);

struct HidInterface {
    const char* path;
    std::uint16_t vendorId;
    std::uint16_t productId;
    bool receiver = false;
    bool openFails = false;
    bool attributesFail = false;
};

struct ScanCase {
    const char* name;
    std::vector<UsbDeviceIds> usbDevices;
    std::vector<HidInterface> hidInterfaces;
    int result;
    std::uint32_t driveCopyMode;
    std::uint32_t deviceFound;
    std::uint32_t deviceModel;  // DeviceModel starts at 0
    std::string devicePath;     // m_DevicePath starts empty
    bool registered;            // the watcher was started
};

const UsbDeviceIds DriveCopyModel{UsbVendorId, DriveCopyProductIds[2]};
const HidInterface Receiver{ReceiverPath, UsbVendorId, ReceiverProductId, true};
const HidInterface Keyboard{"/dev/hidraw-keyboard", OtherVendor, OtherProduct};

const ScanCase ScanCases[] = {
    {"NothingAttached", {}, {}, 0, 0, 0, 0, "", true},
    {"OnlyOtherHidDevice", {}, {Keyboard}, 0, 0, 0, ModelOther, "", true},
    {"OtherHidDeviceUnopenable", {}, {{"/dev/hidraw-locked", OtherVendor, OtherProduct, false, true}},
     0, 0, 0, 0, "", true},
    {"BothFamiliesDriveCopyWins", {DriveCopyModel}, {Receiver}, 1, 1, 0, ModelReceiver, "", false},
    {"EachDriveCopyProductId",
     {{UsbVendorId, DriveCopyProductIds[0]}}, {}, 1, 1, 0, ModelReceiver, "", false},
    {"LastDriveCopyProductId",
     {{OtherVendor, OtherProduct}, {UsbVendorId, DriveCopyProductIds[3]}}, {}, 1, 1, 0, ModelReceiver, "", false},
    {"VendorMatchProductOutsideFamily", {{UsbVendorId, OtherProduct}}, {}, 0, 0, 0, 0, "", true},
    {"DriveCopyProductUnderOtherVendor", {{OtherVendor, DriveCopyProductIds[0]}}, {}, 0, 0, 0, 0, "", true},
    {"ReceiverProductUnderOtherVendor", {}, {{"/dev/hidraw-lookalike", OtherVendor, ReceiverProductId}},
     0, 0, 0, ModelOther, "", true},
    {"ReceiverFound", {}, {Receiver}, 1, 0, 1, ModelReceiver, Receiver.path, true},
    {"ReceiverAfterOthers", {{UsbVendorId, OtherProduct}}, {Keyboard, Receiver}, 1, 0, 1, ModelReceiver,
     Receiver.path, true},
    {"ReceiverUnopenable", {}, {Keyboard, {Receiver.path, UsbVendorId, ReceiverProductId, true, true}},
     0, 0, 0, ModelOther, "", true},
    {"ReceiverIdsUnreadable", {}, {{Receiver.path, UsbVendorId, ReceiverProductId, true, false, true}},
     0, 0, 0, ModelOther, "", true},
    {"FirstReceiverInterfaceTaken", {},
     {{"/dev/hidraw-first", UsbVendorId, ReceiverProductId, true, true}, {"/dev/hidraw-second", UsbVendorId, ReceiverProductId, true},
      {"/dev/hidraw-third", UsbVendorId, ReceiverProductId, true}},
     1, 0, 1, ModelReceiver, "/dev/hidraw-second", true},
};

class ScanTest : public testing::TestWithParam<ScanCase> {
protected:
    void SetUp() override
    {
        usb.SetDevices(GetParam().usbDevices);
        for (const HidInterface& i : GetParam().hidInterfaces) {
            bus.AddInterface({i.path, i.vendorId, i.productId,
                              i.receiver ? std::make_shared<EmulatedReceiver>() : nullptr, i.openFails,
                              i.attributesFail});
        }
    }
    EmulatedHidBus bus;
    FakeUsbDeviceList usb;
    FakeDeviceWatcher watcher;
    CHid hid{bus, usb, watcher};
};

TEST_P(ScanTest, ScanAnswers)
{
    const ScanCase& c = GetParam();
    EXPECT_EQ(hid.FindUpdateDevice(), c.result);
    EXPECT_EQ(hid.DriveCopyMode, c.driveCopyMode);
    EXPECT_EQ(hid.m_bDeviceFound, c.deviceFound);
    EXPECT_EQ(hid.DeviceModel, c.deviceModel);
    EXPECT_EQ(hid.DevicePath(), c.devicePath);
    EXPECT_EQ(watcher.StartCount(), c.registered ? 1u : 0u);
    EXPECT_EQ(bus.OpenHandleCount(), 0u) << "discovery only looks";
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanTest, testing::ValuesIn(ScanCases),
                         [](const auto& info) { return info.param.name; });

TEST(ClassifyHidDevice, MatchesVendorAndProductTogether)
{
    EXPECT_EQ(ClassifyHidDevice(UsbVendorId, ReceiverProductId), ModelReceiver);
    EXPECT_EQ(ClassifyHidDevice(OtherVendor, ReceiverProductId), ModelOther);
    EXPECT_EQ(ClassifyHidDevice(UsbVendorId, DriveCopyProductIds[0]), ModelOther);
}

// ---- state over several scans ----

class RecordingWindow : public IDeviceNotifyWindow {
public:
    void ListenForDeviceChanges(IDeviceWatcher& watcher) override { listened.push_back(&watcher); }
    std::vector<IDeviceWatcher*> listened;
};

class ScanSeriesTest : public testing::Test {
protected:
    EmulatedHidBus bus;
    FakeUsbDeviceList usb;
    FakeDeviceWatcher watcher;
    RecordingWindow window;
};

TEST_F(ScanSeriesTest, RegistersOnceOverManyScans)
{
    CHid hid{bus, usb, watcher};
    hid.m_hNotifyWnd = &window;
    for (int scan = 0; scan < 5; ++scan) {
        if (scan == 2) bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
        hid.FindUpdateDevice();
    }
    EXPECT_EQ(watcher.StartCount(), 1u);
    EXPECT_EQ(hid.m_bNotifyRegistered, 1u);
    ASSERT_EQ(window.listened.size(), 1u);
    EXPECT_EQ(window.listened[0], &watcher);
    EXPECT_TRUE(watcher.Started());
}

TEST_F(ScanSeriesTest, FailedRegistrationIsNotRetriedNorAnnounced)
{
    watcher.SetStartFails(true);
    {
        CHid hid{bus, usb, watcher};
        hid.m_hNotifyWnd = &window;
        EXPECT_FALSE(hid.RegisterArrivalNotification());
        hid.FindUpdateDevice();
        hid.FindUpdateDevice();
        EXPECT_EQ(hid.m_bNotifyRegistered, 1u);
        EXPECT_EQ(hid.m_hDevNotify, nullptr);
    }
    EXPECT_EQ(watcher.StartCount(), 2u) << "one direct call, one from the first scan";
    EXPECT_TRUE(window.listened.empty());
    EXPECT_EQ(watcher.StopCount(), 0u) << "nothing to release";
}

TEST_F(ScanSeriesTest, DriveCopyDefersRegistrationAndDestructorReleasesIt)
{
    {
        CHid hid{bus, usb, watcher};
        usb.SetDevices({{UsbVendorId, DriveCopyProductIds[1]}});
        hid.FindUpdateDevice();
        hid.FindUpdateDevice();
        EXPECT_EQ(watcher.StartCount(), 0u);
        usb.SetDevices({});
        hid.FindUpdateDevice();
        EXPECT_EQ(watcher.StartCount(), 1u);
        EXPECT_EQ(hid.DriveCopyMode, 0u);
    }
    EXPECT_EQ(watcher.StopCount(), 1u);
    EXPECT_FALSE(watcher.Started());
}

// The window watches device changes before its first scan; the HID registration made by a
// later scan uses the same watcher and neither starts it again nor announces it twice.
TEST_F(ScanSeriesTest, WatchingBeforeTheFirstScanServesTheLaterRegistration)
{
    {
        CHid hid{bus, usb, watcher};
        hid.m_hNotifyWnd = &window;
        usb.SetDevices({{UsbVendorId, DriveCopyProductIds[0]}});
        ASSERT_TRUE(hid.WatchDeviceChanges());
        EXPECT_TRUE(hid.WatchDeviceChanges());
        hid.FindUpdateDevice();
        EXPECT_EQ(hid.m_bNotifyRegistered, 0u);
        EXPECT_EQ(hid.m_hDevNotify, nullptr);

        usb.SetDevices({});
        hid.FindUpdateDevice();
        EXPECT_EQ(hid.m_bNotifyRegistered, 1u);
        EXPECT_EQ(hid.m_hDevNotify, &watcher);
        EXPECT_EQ(watcher.StartCount(), 1u);
        EXPECT_EQ(window.listened.size(), 1u);
    }
    EXPECT_EQ(watcher.StopCount(), 1u);
}

TEST_F(ScanSeriesTest, PathOutlivesRemovalAndModelKeepsLastAnswer)
{
    CHid hid{bus, usb, watcher};
    auto receiver = bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
    ASSERT_EQ(hid.FindUpdateDevice(), 1);

    receiver->Unplug();
    EXPECT_EQ(hid.FindUpdateDevice(), 0);
    EXPECT_EQ(hid.m_bDeviceFound, 0u);
    EXPECT_EQ(hid.DevicePath(), ReceiverPath);
    EXPECT_EQ(hid.DeviceModel, ModelReceiver) << "no HID interface examined: the model stays";

    bus.AddPlainDevice("/dev/hidraw-mouse", OtherVendor, OtherProduct);
    EXPECT_EQ(hid.FindUpdateDevice(), 0);
    EXPECT_EQ(hid.DeviceModel, ModelOther);

    receiver->Plug();
    EXPECT_EQ(hid.FindUpdateDevice(), 1);
    EXPECT_EQ(hid.DeviceModel, ModelReceiver);
    EXPECT_EQ(bus.OpenHandleCount(), 0u);
}

TEST_F(ScanSeriesTest, OpenHidDeviceHandsOverTheReceiverHandle)
{
    CHid hid{bus, usb, watcher};
    bus.AddPlainDevice("/dev/hidraw-mouse", OtherVendor, OtherProduct);
    bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
    std::unique_ptr<IHidHandle> handle;
    ASSERT_TRUE(hid.OpenHidDevice(handle));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(bus.OpenHandleCount(), 1u) << "the other device's handle was closed";
    handle.reset();
    EXPECT_EQ(bus.OpenHandleCount(), 0u);

    bus.RemoveInterface(ReceiverPath);
    EXPECT_FALSE(hid.OpenHidDevice(handle));
    EXPECT_EQ(handle, nullptr);
}

}  // namespace
