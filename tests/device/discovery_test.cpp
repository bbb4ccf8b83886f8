// Discovery: the drive-copy scan, the HID walk, the model code and the registration.
#include "device/Hid.h"
#include "device/UsbIds.h"
#include "tests/support/EmulatedHidBus.h"
#include "tests/support/FakeDeviceWatcher.h"
#include "tests/support/FakeUsbDeviceList.h"
#include "tests/support/ReceiverChannel.h"

#include <gtest/gtest.h>

namespace {

// The XOR flips eight bits, so the result differs from UsbVendorId whatever that value is.
constexpr std::uint16_t OtherVendor = static_cast<std::uint16_t>(UsbVendorId ^ 0x0F0F);
constexpr std::uint16_t OtherProduct = 0x7E57;
// Stops the build if the chosen id ever equals the receiver's, which would turn the "other"
// devices into receivers unnoticed.
static_assert(OtherProduct != ReceiverProductId);

// The receiver flag decides whether an emulated receiver sits behind the node, not how the scan
// classifies it; that depends on the ids. openFails and openDenied both prevent opening but lead
// to different failure kinds, Other and PermissionDenied.
struct HidInterface {
    const char* path = nullptr;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    bool receiver = false;
    bool openFails = false;
    bool attributesFail = false;
    bool openDenied = false;
};

// The defaults describe a scan that finds nothing, so a row names only what differs from that.
struct ScanCase {
    const char* name = nullptr;
    std::vector<UsbDeviceIds> usbDevices = {};
    std::vector<HidInterface> hidInterfaces = {};
    int result = 0;
    std::uint32_t driveCopyMode = 0;
    // Stays 0 in drive-copy mode although the scan returns 1: it stands for a receiver found on
    // the HID walk.
    std::uint32_t deviceFound = 0;
    std::uint32_t deviceModel = 0;  // DeviceModel starts at 0
    std::string devicePath = {};  // m_DevicePath starts empty
    // Drive-copy rows set this to false, because a scan that ends in that mode doesn't start the
    // watcher.
    bool registered = true;  // the watcher was started
    // Set only for a node with the receiver's ids that can't be opened, and only if no later one
    // opens; other devices that refuse to open leave it at None.
    HidFailureKind scanFailure = HidFailureKind::None;
};

// Uses index 2 of the product ids; the table covers 0 and 3 as well, and index 1 is used in the
// test of deferred registration.
const UsbDeviceIds DriveCopyModel{UsbVendorId, DriveCopyProductIds[2]};
const HidInterface Receiver{ReceiverPath, UsbVendorId, ReceiverProductId, true};
const HidInterface Keyboard{"/dev/hidraw-keyboard", OtherVendor, OtherProduct};
// Shares its path and ids with Receiver, so a row can swap one for the other and change nothing
// but the permission.
const HidInterface LockedReceiver{.path = ReceiverPath,
                                  .vendorId = UsbVendorId,
                                  .productId = ReceiverProductId,
                                  .receiver = true,
                                  .openDenied = true};

// A drive-copy match on USB decides the scan before any HID interface counts, so even a locked
// receiver leaves no failure. On the HID walk a node that can't be opened doesn't touch the model:
// a keyboard followed by a locked receiver leaves ModelOther, a locked receiver alone leaves 0. A
// node that opens but won't tell its ids is classed as ModelOther. The walk ends at the first
// receiver that opens, so with three interfaces and the first failing, the second one's path is
// stored.
const ScanCase ScanCases[] = {
    {.name = "NothingAttached"},
    {.name = "OnlyOtherHidDevice", .hidInterfaces = {Keyboard}, .deviceModel = ModelOther},
    {.name = "OtherHidDeviceUnopenable",
     .hidInterfaces =
         {{.path = "/dev/hidraw-locked", .vendorId = OtherVendor, .productId = OtherProduct, .openFails = true}}},
    {.name = "OtherHidDeviceDenied",
     .hidInterfaces =
         {{.path = "/dev/hidraw-locked", .vendorId = OtherVendor, .productId = OtherProduct, .openDenied = true}}},
    {.name = "BothFamiliesDriveCopyWins",
     .usbDevices = {DriveCopyModel},
     .hidInterfaces = {Receiver},
     .result = 1,
     .driveCopyMode = 1,
     .deviceModel = ModelReceiver,
     .registered = false},
    {.name = "DriveCopyWinsOverLockedReceiver",
     .usbDevices = {DriveCopyModel},
     .hidInterfaces = {LockedReceiver},
     .result = 1,
     .driveCopyMode = 1,
     .deviceModel = ModelReceiver,
     .registered = false},
    {.name = "EachDriveCopyProductId",
     .usbDevices = {{UsbVendorId, DriveCopyProductIds[0]}},
     .result = 1,
     .driveCopyMode = 1,
     .deviceModel = ModelReceiver,
     .registered = false},
    {.name = "LastDriveCopyProductId",
     .usbDevices = {{OtherVendor, OtherProduct}, {UsbVendorId, DriveCopyProductIds[3]}},
     .result = 1,
     .driveCopyMode = 1,
     .deviceModel = ModelReceiver,
     .registered = false},
    {.name = "VendorMatchProductOutsideFamily", .usbDevices = {{UsbVendorId, OtherProduct}}},
    {.name = "DriveCopyProductUnderOtherVendor", .usbDevices = {{OtherVendor, DriveCopyProductIds[0]}}},
    {.name = "ReceiverProductUnderOtherVendor",
     .hidInterfaces = {{.path = "/dev/hidraw-lookalike", .vendorId = OtherVendor, .productId = ReceiverProductId}},
     .deviceModel = ModelOther},
    {.name = "ReceiverFound",
     .hidInterfaces = {Receiver},
     .result = 1,
     .deviceFound = 1,
     .deviceModel = ModelReceiver,
     .devicePath = Receiver.path},
    {.name = "ReceiverAfterOthers",
     .usbDevices = {{UsbVendorId, OtherProduct}},
     .hidInterfaces = {Keyboard, Receiver},
     .result = 1,
     .deviceFound = 1,
     .deviceModel = ModelReceiver,
     .devicePath = Receiver.path},
    {.name = "ReceiverUnopenable",
     .hidInterfaces = {Keyboard,
                       {.path = Receiver.path,
                        .vendorId = UsbVendorId,
                        .productId = ReceiverProductId,
                        .receiver = true,
                        .openFails = true}},
     .deviceModel = ModelOther,
     .scanFailure = HidFailureKind::Other},
    {.name = "ReceiverDenied",
     .hidInterfaces = {Keyboard, LockedReceiver},
     .deviceModel = ModelOther,
     .scanFailure = HidFailureKind::PermissionDenied},
    {.name = "OnlyReceiverDeniedModelUnchanged",
     .hidInterfaces = {LockedReceiver},
     .scanFailure = HidFailureKind::PermissionDenied},
    {.name = "ReceiverIdsUnreadable",
     .hidInterfaces = {{.path = Receiver.path,
                        .vendorId = UsbVendorId,
                        .productId = ReceiverProductId,
                        .receiver = true,
                        .attributesFail = true}},
     .deviceModel = ModelOther},
    {.name = "FirstReceiverInterfaceTaken",
     .hidInterfaces = {{.path = "/dev/hidraw-first",
                        .vendorId = UsbVendorId,
                        .productId = ReceiverProductId,
                        .receiver = true,
                        .openFails = true},
                       {"/dev/hidraw-second", UsbVendorId, ReceiverProductId, true},
                       {"/dev/hidraw-third", UsbVendorId, ReceiverProductId, true}},
     .result = 1,
     .deviceFound = 1,
     .deviceModel = ModelReceiver,
     .devicePath = "/dev/hidraw-second"},
    {.name = "DeniedInterfaceThenOpenableOne",
     .hidInterfaces = {{.path = "/dev/hidraw-first",
                        .vendorId = UsbVendorId,
                        .productId = ReceiverProductId,
                        .receiver = true,
                        .openDenied = true},
                       {"/dev/hidraw-second", UsbVendorId, ReceiverProductId, true}},
     .result = 1,
     .deviceFound = 1,
     .deviceModel = ModelReceiver,
     .devicePath = "/dev/hidraw-second"},
};

class ScanTest : public testing::TestWithParam<ScanCase> {
protected:
    void SetUp() override
    {
        // Both lists have to be filled before the test body runs the scan.
        usb.SetDevices(GetParam().usbDevices);
        // The order of the row is kept because outcomes depend on it: an earlier interface is
        // examined first, and the first openable receiver wins.
        for (const HidInterface& i : GetParam().hidInterfaces) {
            bus.AddInterface({i.path, i.vendorId, i.productId,
                              i.receiver ? std::make_shared<EmulatedReceiver>() : nullptr, i.openFails,
                              i.attributesFail, i.openDenied});
        }
    }
    EmulatedHidBus bus;
    FakeUsbDeviceList usb;
    FakeDeviceWatcher watcher;
    // Declared last so that it is destroyed first: its destructor releases the watcher, which must
    // still exist then.
    CHid hid{bus, usb, watcher, BuiltInDeviceTable()};
};

TEST_P(ScanTest, ScanAnswers)
{
    const ScanCase& c = GetParam();
    // Has to run before the other checks, which read the state this scan leaves behind.
    EXPECT_EQ(hid.FindUpdateDevice(), c.result);
    EXPECT_EQ(hid.DriveCopyMode(), c.driveCopyMode != 0);
    EXPECT_EQ(hid.DeviceFound(), c.deviceFound != 0);
    EXPECT_EQ(hid.DeviceModel(), c.deviceModel);
    EXPECT_EQ(hid.DevicePath(), c.devicePath);
    // The number of starts is compared, not just the watcher's state, so a second start within one
    // scan would show up.
    EXPECT_EQ(watcher.StartCount(), c.registered ? 1u : 0u);
    EXPECT_EQ(bus.OpenHandleCount(), 0u) << "discovery only looks";
    const HidFailure failure = hid.ScanFailure();
    EXPECT_EQ(failure.kind, c.scanFailure);
    // The search for ReceiverPath works because the rows that expect a failure place their
    // receiver at that path. The row whose denied node is /dev/hidraw-first goes on to open
    // another and expects None.
    if (c.scanFailure != HidFailureKind::None) {
        EXPECT_NE(failure.text.find(ReceiverPath), std::string::npos) << failure.text;
        EXPECT_EQ(hid.LastFailure().kind, c.scanFailure) << "the channel's reason follows the scan";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanTest, testing::ValuesIn(ScanCases),
                         [](const auto& info) { return info.param.name; });

// The last check is the less obvious one: a drive-copy product id under the right vendor is still
// ModelOther here, because that family is recognised through the USB list and not on the HID walk.
TEST(ClassifyHidDevice, MatchesVendorAndProductTogether)
{
    EXPECT_EQ(ClassifyHidDevice(BuiltInDeviceTable(), UsbVendorId, ReceiverProductId), ModelReceiver);
    EXPECT_EQ(ClassifyHidDevice(BuiltInDeviceTable(), OtherVendor, ReceiverProductId), ModelOther);
    EXPECT_EQ(ClassifyHidDevice(BuiltInDeviceTable(), UsbVendorId, DriveCopyProductIds[0]), ModelOther);
}

// ---- state over several scans ----

class RecordingWindow : public IDeviceNotifyWindow {
public:
    // Keeps one entry per announcement, so a test can count them and see which watcher was passed.
    // The pointers are not owned.
    void ListenForDeviceChanges(IDeviceWatcher& watcher) override { listened.push_back(&watcher); }
    std::vector<IDeviceWatcher*> listened;
};

// Holds no CHid, unlike the fixture above: the tests create their own, some in an inner scope, so
// that what its destructor does to the watcher can be checked afterwards.
class ScanSeriesTest : public testing::Test {
protected:
    EmulatedHidBus bus;
    FakeUsbDeviceList usb;
    FakeDeviceWatcher watcher;
    RecordingWindow window;
};

TEST_F(ScanSeriesTest, RegistersOnceOverManyScans)
{
    CHid hid{bus, usb, watcher, BuiltInDeviceTable()};
    hid.SetNotifyWindow(&window);
    for (int scan = 0; scan < 5; ++scan) {
        // Scans 0 and 1 run without a receiver and 2 to 4 with one, so registration must stay
        // single across the change from not found to found.
        if (scan == 2)
            bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
        hid.FindUpdateDevice();
    }
    EXPECT_EQ(watcher.StartCount(), 1u);
    ASSERT_EQ(window.listened.size(), 1u);
    EXPECT_EQ(window.listened[0], &watcher);
    EXPECT_TRUE(watcher.Started());
}

TEST_F(ScanSeriesTest, FailedRegistrationIsNotRetriedNorAnnounced)
{
    // Set before the channel exists, so that both the direct call and the one made by the scan
    // fail.
    watcher.SetStartFails(true);
    {
        CHid hid{bus, usb, watcher, BuiltInDeviceTable()};
        hid.SetNotifyWindow(&window);
        EXPECT_FALSE(hid.RegisterArrivalNotification());
        hid.FindUpdateDevice();
        // The first scan has already used up its attempt, so this one must not start the watcher
        // again; that keeps the count at 2.
        hid.FindUpdateDevice();
    }
    EXPECT_EQ(watcher.StartCount(), 2u) << "one direct call, one from the first scan";
    EXPECT_TRUE(window.listened.empty());
    // Checked after the channel is destroyed: its destructor may stop only a watcher that was
    // really started.
    EXPECT_EQ(watcher.StopCount(), 0u) << "nothing to release";
}

TEST_F(ScanSeriesTest, DriveCopyDefersRegistrationAndDestructorReleasesIt)
{
    {
        CHid hid{bus, usb, watcher, BuiltInDeviceTable()};
        usb.SetDevices({{UsbVendorId, DriveCopyProductIds[1]}});
        // Two scans in drive-copy mode show that the registration is put off each time, not just
        // on the first.
        hid.FindUpdateDevice();
        hid.FindUpdateDevice();
        EXPECT_EQ(watcher.StartCount(), 0u);
        // With the drive-copy device gone, the next scan goes on to the HID walk and makes the
        // registration that was put off.
        usb.SetDevices({});
        hid.FindUpdateDevice();
        EXPECT_EQ(watcher.StartCount(), 1u);
        EXPECT_FALSE(hid.DriveCopyMode());
    }
    // Leaving the inner scope destroyed the channel, and that is what stopped the watcher.
    EXPECT_EQ(watcher.StopCount(), 1u);
    EXPECT_FALSE(watcher.Started());
}

// The window watches device changes before its first scan; the HID registration made by a
// later scan uses the same watcher and neither starts it again nor announces it twice.
TEST_F(ScanSeriesTest, WatchingBeforeTheFirstScanServesTheLaterRegistration)
{
    {
        CHid hid{bus, usb, watcher, BuiltInDeviceTable()};
        hid.SetNotifyWindow(&window);
        usb.SetDevices({{UsbVendorId, DriveCopyProductIds[0]}});
        // The first call starts the watcher; the second finds it running and succeeds without
        // starting it again.
        ASSERT_TRUE(hid.WatchDeviceChanges());
        EXPECT_TRUE(hid.WatchDeviceChanges());
        hid.FindUpdateDevice();

        usb.SetDevices({});
        // This is the first scan outside drive-copy mode and so the first to register. It has to
        // accept the running watcher, leaving one start and one announcement.
        hid.FindUpdateDevice();
        EXPECT_EQ(watcher.StartCount(), 1u);
        EXPECT_EQ(window.listened.size(), 1u);
    }
    EXPECT_EQ(watcher.StopCount(), 1u);
}

TEST_F(ScanSeriesTest, PathOutlivesRemovalAndModelKeepsLastAnswer)
{
    CHid hid{bus, usb, watcher, BuiltInDeviceTable()};
    auto receiver = bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
    ASSERT_EQ(hid.FindUpdateDevice(), 1);

    // The receiver object is kept, so the same one can be plugged in again further down.
    receiver->Unplug();
    EXPECT_EQ(hid.FindUpdateDevice(), 0);
    EXPECT_FALSE(hid.DeviceFound());
    EXPECT_EQ(hid.DevicePath(), ReceiverPath);
    EXPECT_EQ(hid.DeviceModel(), ModelReceiver) << "no HID interface examined: the model stays";

    // Gives the scan something to examine. The model now changes to ModelOther, whereas the scan
    // before, with nothing to examine, left it alone.
    bus.AddPlainDevice("/dev/hidraw-mouse", OtherVendor, OtherProduct);
    EXPECT_EQ(hid.FindUpdateDevice(), 0);
    EXPECT_EQ(hid.DeviceModel(), ModelOther);

    receiver->Plug();
    EXPECT_EQ(hid.FindUpdateDevice(), 1);
    EXPECT_EQ(hid.DeviceModel(), ModelReceiver);
    EXPECT_EQ(bus.OpenHandleCount(), 0u);
}

// The reason is the last scan's: once the rule is in place (or the receiver is gone) it clears,
// and a channel open on the locked node keeps the same reason.
TEST_F(ScanSeriesTest, ScanFailureFollowsTheNode)
{
    CHid hid{bus, usb, watcher, BuiltInDeviceTable()};
    bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
    // Denies opening while the interface stays listed, so the scan sees the receiver's ids but
    // can't get a handle.
    bus.SetOpenDenied(ReceiverPath, true);
    EXPECT_EQ(hid.FindUpdateDevice(), 0);
    EXPECT_EQ(hid.ScanFailure().kind, HidFailureKind::PermissionDenied);
    // The text carries the system's own wording for the error, not just the kind.
    EXPECT_NE(hid.ScanFailure().text.find("Permission denied"), std::string::npos);

    bus.SetOpenDenied(ReceiverPath, false);
    EXPECT_EQ(hid.FindUpdateDevice(), 1);
    EXPECT_EQ(hid.ScanFailure().kind, HidFailureKind::None);

    // Locks the node after a successful scan, so the path is known and the failure comes from
    // OpenHidByPath instead of from discovery.
    bus.SetOpenDenied(ReceiverPath, true);
    EXPECT_EQ(hid.OpenHidByPath(), 0);
    EXPECT_EQ(hid.LastFailure().kind, HidFailureKind::PermissionDenied);

    // Removing the interface differs from locking it: no candidate is left to fail, so the next
    // scan reports None even though the last open was denied.
    bus.RemoveInterface(ReceiverPath);
    EXPECT_EQ(hid.FindUpdateDevice(), 0);
    EXPECT_EQ(hid.ScanFailure().kind, HidFailureKind::None) << "nothing with the receiver's ids is listed";
}

TEST_F(ScanSeriesTest, OpenHidDeviceHandsOverTheReceiverHandle)
{
    CHid hid{bus, usb, watcher, BuiltInDeviceTable()};
    bus.AddPlainDevice("/dev/hidraw-mouse", OtherVendor, OtherProduct);
    bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
    std::unique_ptr<IHidHandle> handle;
    // Works without an earlier FindUpdateDevice, because the call walks the HID devices itself.
    // Ownership passes to the caller, unlike in a scan, which leaves no handle open.
    ASSERT_TRUE(hid.OpenHidDevice(handle));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(bus.OpenHandleCount(), 1u) << "the other device's handle was closed";
    // The caller's reset closes the device; the channel keeps no second handle to it, so the count
    // falls to 0.
    handle.reset();
    EXPECT_EQ(bus.OpenHandleCount(), 0u);

    bus.RemoveInterface(ReceiverPath);
    // The handle is already empty at this point, and a failed call must leave it that way.
    EXPECT_FALSE(hid.OpenHidDevice(handle));
    EXPECT_EQ(handle, nullptr);
}

}  // namespace
