// The Windows backends against the system's own calls (as Wine provides them here): the HID
// interface walk, the USB device list and the device watcher's window and thread.
#include "device/Hid.h"
#include "device/SystemDevices.h"
#include "device/UsbIds.h"
#include "tests/support/PollUntil.h"
#include "tests/support/windows/OwnWindow.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <dbt.h>
extern "C" {
#include <hidsdi.h>
}

#include <atomic>
#include <thread>

namespace {

// The watcher's message-only window of this process.
HWND WatcherWindow()
{
    return OwnWindowOfClass(HWND_MESSAGE, L"OrvaneDeviceWatcher");
}

TEST(WindowsHidBus, WalksThePresentInterfacesAndOpensWhatItLists)
{
    SystemDevices system = MakeSystemDevices();
    const std::vector<std::string> paths = system.hidBus->EnumerateInterfaces();
    for (const std::string& path : paths) {
        EXPECT_FALSE(path.empty());
        // Opening may be refused (a keyboard or mouse); what opens tells its ids.
        if (auto handle = system.hidBus->Open(path)) {
            std::uint16_t vendorId = 0;
            std::uint16_t productId = 0;
            handle->GetAttributes(vendorId, productId);
        }
    }
    EXPECT_EQ(system.hidBus->Open(""), nullptr);
    EXPECT_EQ(system.hidBus->Open("\\\\?\\hid#no_such_device#0"), nullptr);
}

TEST(WindowsUsbDeviceList, ListsOnlyDevicesWithBothIds)
{
    SystemDevices system = MakeSystemDevices();
    // No device of the configured vendor is attached to this machine.
    for (const UsbDeviceIds& ids : system.usbDevices->PresentDevices())
        EXPECT_NE(ids.vendorId, UsbVendorId);
}

TEST(WindowsDiscovery, FindsNoReceiverWhereNoneIsAttached)
{
    SystemDevices system = MakeSystemDevices();
    CHid hid(*system.hidBus, *system.usbDevices, *system.watcher, BuiltInDeviceTable());
    EXPECT_EQ(hid.FindUpdateDevice(), 0);
    EXPECT_FALSE(hid.DriveCopyMode());
    EXPECT_FALSE(hid.DeviceFound());
    EXPECT_TRUE(hid.DevicePath().empty());
    EXPECT_EQ(hid.OpenHidByPath(), 0);
    // The scan registered for arrivals and removals: the watcher's message-only window is up.
    EXPECT_NE(WatcherWindow(), nullptr);
}

TEST(WindowsDeviceWatcher, StartsHandsOnTheSystemsMessagesAndStops)
{
    SystemDevices system = MakeSystemDevices();
    IDeviceWatcher& watcher = *system.watcher;
    std::atomic<int> told{0};
    watcher.SetEventsWaitingHandler([&told] { ++told; });
    ASSERT_TRUE(watcher.Start());
    EXPECT_TRUE(watcher.Start());  // a started watcher keeps running
    EXPECT_EQ(watcher.Descriptor(), -1);
    const HWND window = WatcherWindow();
    ASSERT_NE(window, nullptr);

    // A device node change, a HID interface arriving and another interface going away.
    SendMessageW(window, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    DEV_BROADCAST_DEVICEINTERFACE_W hid{};
    hid.dbcc_size = sizeof hid;
    hid.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    HidD_GetHidGuid(&hid.dbcc_classguid);
    SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&hid));
    DEV_BROADCAST_DEVICEINTERFACE_W other = hid;
    other.dbcc_classguid.Data1 ^= 1;
    SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&other));
    SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&hid));
    SendMessageW(window, WM_DEVICECHANGE, DBT_QUERYCHANGECONFIG, 0);  // not a device change

    EXPECT_EQ(told.load(), 4);
    const std::vector<std::uint32_t> expected{DeviceNodesChanged, DeviceArrival,        DeviceNodesChanged,
                                              DeviceNodesChanged, DeviceRemoveComplete, DeviceNodesChanged};
    EXPECT_EQ(watcher.TakeEvents(), expected);
    EXPECT_TRUE(watcher.TakeEvents().empty());

    watcher.Stop();
    EXPECT_EQ(WatcherWindow(), nullptr);
    EXPECT_TRUE(watcher.TakeEvents().empty());
    ASSERT_TRUE(watcher.Start());  // and again after a stop
    EXPECT_NE(WatcherWindow(), nullptr);
    watcher.Stop();
}

}  // namespace

namespace {

// Start and Stop from two threads at once, as a front end's start and its closing may come: a
// Stop while the Start is still starting must not join a message loop that nobody ends. Either
// may come first; afterwards the watcher is running or stopped, and a last Stop ends it.
TEST(WindowsDeviceWatcher, StartAndStopAtTheSameTimeNeverHang)
{
    SystemDevices system = MakeSystemDevices();
    IDeviceWatcher& watcher = *system.watcher;
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> arrived{0};
        std::atomic<int> done{0};
        auto together = [&](auto call) {
            return std::thread([&, call] {
                ++arrived;
                while (arrived < 2) {
                }
                call();
                ++done;
            });
        };
        std::thread starting = together([&] { watcher.Start(); });
        std::thread stopping = together([&] { watcher.Stop(); });
        const bool ended = PollUntil([&] { return done == 2; });
        if (!ended) {
            // Let the test fail rather than hang: the stuck threads are left behind.
            starting.detach();
            stopping.detach();
            FAIL() << "Start and Stop at the same time hung in round " << round;
        }
        starting.join();
        stopping.join();
    }
    watcher.Stop();
    EXPECT_EQ(WatcherWindow(), nullptr);
}

}  // namespace
