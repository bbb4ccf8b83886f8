// The hidapi and libudev implementations on this machine: they run without error whatever
// is attached, and a CHid wired to them scans without error.
#include "device/Hid.h"
#include "device/linux/HidapiBus.h"
#include "device/linux/UdevDeviceWatcher.h"
#include "device/linux/UdevUsbDeviceList.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <thread>
#include <vector>

namespace {

TEST(SystemDevices, HidapiEnumeratesAndRefusesBadPaths)
{
    HidapiBus bus;
    const auto paths = bus.EnumerateInterfaces();
    for (const auto& path : paths)
        EXPECT_FALSE(path.empty());
    EXPECT_EQ(bus.Open(""), nullptr);
    EXPECT_EQ(bus.Open("/dev/no-such-hidraw"), nullptr);
}

// A node that exists but may not be opened (a hidraw node without the udev rule) is told apart
// from one that is not there. A file with mode 000 stands for the node; root may open anything,
// so as root the check runs in a child that has dropped to the unprivileged user.
TEST(SystemDevices, HidapiTellsAPermissionDeniedOpen)
{
    char path[] = "/tmp/orvane-locked-node-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(chmod(path, 0), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        HidapiBus bus;
        const bool refused = bus.Open(path) == nullptr;
        const HidFailure failure = bus.LastOpenFailure();
        if (!refused)
            _exit(4);
        if (failure.kind != HidFailureKind::PermissionDenied)
            _exit(5);
        if (failure.text.find("Permission denied") == std::string::npos)
            _exit(6);
        HidapiBus missing;
        if (missing.Open("/dev/no-such-hidraw") != nullptr
            || missing.LastOpenFailure().kind != HidFailureKind::NotFound)
            _exit(7);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::filesystem::remove(path);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "skipped: cannot drop root rights here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no rights dropped, 4: opened, 5: wrong kind, "
                                         "6: no system reason in the text, 7: a missing node not told apart";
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
    for (auto& thread : threads)
        thread.join();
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
    if (!watcher.Start())
        GTEST_SKIP() << "no udev monitor here (netlink not available)";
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
    CHid hid{bus, usb, watcher, BuiltInDeviceTable()};
    const int found = hid.FindUpdateDevice();
    EXPECT_EQ(found, hid.DriveCopyMode() || hid.DeviceFound() ? 1 : 0);
    // A drive-copy model ends the scan before the arrival notification is registered.
    // The HID scan registers for arrivals and removals: the watcher runs, with its descriptor.
    EXPECT_EQ(watcher.Descriptor() >= 0, !hid.DriveCopyMode());
    if (found == 0) {
        EXPECT_EQ(hid.OpenHidByPath(), 0);
    }
}

}  // namespace
