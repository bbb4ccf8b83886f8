// The hidapi and libudev implementations on this machine: they run without error whatever
// is attached, and a CHid wired to them scans without error.
#include "device/Hid.h"
#include "device/linux/HidapiBus.h"
#include "device/linux/UdevDeviceWatcher.h"
#include "device/linux/UdevUsbDeviceList.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <thread>
#include <vector>

namespace {

TEST(SystemDevices, HidapiEnumeratesAndRefusesBadPaths)
{
    HidapiBus bus;
    const auto paths = bus.EnumerateInterfaces();
    for (const auto& path : paths) EXPECT_FALSE(path.empty());
    EXPECT_EQ(bus.Open(""), nullptr);
    EXPECT_EQ(bus.Open("/dev/no-such-hidraw"), nullptr);
}

// hidapi rewrites one process-wide error text on every open and enumeration; the GUI
// thread's scans and the workers' opens overlap, and must not corrupt it.
TEST(SystemDevices, HidapiOpensAndScansFromSeveralThreadsAtOnce)
{
    HidapiBus bus;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&bus, t] {
            for (int i = 0; i < 500; ++i) {
                EXPECT_EQ(bus.Open("/dev/no-such-hidraw"), nullptr);
                if (t == 0 && i % 50 == 0)
                    bus.EnumerateInterfaces();
            }
        });
    for (auto& thread : threads) thread.join();
}

TEST(SystemDevices, UdevListsUsbDevices)
{
    // What is attached varies between machines and may change between two calls: the list
    // is only taken, twice, to show it runs and can be taken again.
    UdevUsbDeviceList list;
    list.PresentDevices();
    list.PresentDevices();
}

TEST(SystemDevices, WatcherStartsAndStops)
{
    UdevDeviceWatcher watcher;
    EXPECT_EQ(watcher.Descriptor(), -1);
    EXPECT_TRUE(watcher.TakeEvents().empty());
    if (!watcher.Start()) GTEST_SKIP() << "no udev monitor here (netlink not available)";
    const int fd = watcher.Descriptor();
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(watcher.Start()) << "starting again keeps it running";
    EXPECT_EQ(watcher.Descriptor(), fd);
    // The GUI thread takes events whenever the descriptor wakes it; a blocking read there
    // would freeze the window.
    const int flags = fcntl(fd, F_GETFL);
    ASSERT_GE(flags, 0);
    EXPECT_NE(flags & O_NONBLOCK, 0);
    watcher.TakeEvents();
    watcher.Stop();
    EXPECT_EQ(watcher.Descriptor(), -1);
}

TEST(SystemDevices, ScanWithRealSeamsAnswersConsistently)
{
    HidapiBus bus;
    UdevUsbDeviceList usb;
    UdevDeviceWatcher watcher;
    CHid hid{bus, usb, watcher};
    const int found = hid.FindUpdateDevice();
    EXPECT_EQ(found, hid.DriveCopyMode != 0 || hid.m_bDeviceFound != 0 ? 1 : 0);
    // A drive-copy model ends the scan before the arrival notification is registered.
    EXPECT_EQ(hid.m_bNotifyRegistered, hid.DriveCopyMode != 0 ? 0u : 1u);
    if (found == 0) {
        EXPECT_EQ(hid.OpenHidByPath(), 0);
    }
}

}  // namespace
