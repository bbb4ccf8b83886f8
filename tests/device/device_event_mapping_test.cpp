// What the operating system's reports mean to the channel and the window: udev actions and
// subsystems as device-change events, hidraw results as read and write outcomes.
#include "device/linux/DeviceEventMapping.h"

#include "device/DeviceWatcher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

struct UdevCase {
    const char* name;
    const char* action;
    const char* subsystem;
    // Compared as a vector, so the order counts: for hidraw the arrival or removal comes before
    // DeviceNodesChanged. An empty list means that the report is ignored.
    std::vector<std::uint32_t> events;
};

class UdevEvents : public testing::TestWithParam<UdevCase> {};

// The action decides whether there is an event at all, and the subsystem whether a specific one
// comes first: "add" on "usb" gives DeviceNodesChanged alone, while "bind" on "usb" gives nothing.
TEST_P(UdevEvents, MapToTheWindowsDeviceChangeEvents)
{
    EXPECT_EQ(DeviceChangeEvents(GetParam().action, GetParam().subsystem), GetParam().events);
}

// An empty subsystem counts as one other than hidraw and still reports the node change, whereas an
// empty action reports nothing. Actions are matched by exact case, so "ADD" is ignored.
INSTANTIATE_TEST_SUITE_P(
    Events, UdevEvents,
    testing::Values(UdevCase{"HidrawAdded", "add", "hidraw", {DeviceArrival, DeviceNodesChanged}},
                    UdevCase{"HidrawRemoved", "remove", "hidraw", {DeviceRemoveComplete, DeviceNodesChanged}},
                    UdevCase{"HidDeviceAdded", "add", "hid", {DeviceNodesChanged}},
                    UdevCase{"HidDeviceRemoved", "remove", "hid", {DeviceNodesChanged}},
                    UdevCase{"UsbDeviceAdded", "add", "usb", {DeviceNodesChanged}},
                    UdevCase{"UsbDeviceRemoved", "remove", "usb", {DeviceNodesChanged}},
                    UdevCase{"HidrawChanged", "change", "hidraw", {}}, UdevCase{"UsbBound", "bind", "usb", {}},
                    UdevCase{"UsbUnbound", "unbind", "usb", {}}, UdevCase{"NoAction", "", "hidraw", {}},
                    UdevCase{"AddedWithoutSubsystem", "add", "", {DeviceNodesChanged}},
                    UdevCase{"ActionCaseMatters", "ADD", "hidraw", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct HidResultCase {
    const char* name;
    // Positive for bytes transferred, 0 when nothing came within the wait, -1 for failure.
    int returned;
    // The errno value that goes with a -1; 0 there stands for a hang-up, which counts as gone.
    int error;
    // Settles the errors that don't mean removal by themselves: EINVAL is Gone when the node has
    // vanished and Error while it is still there.
    bool nodePresent;
    // Matters to the write outcome alone; the read outcome doesn't take it.
    std::size_t length;  // of the written report
    HidReadResult read;
    HidWriteResult write;
};

class HidResults : public testing::TestWithParam<HidResultCase> {};

// Each row feeds one result to both functions because they can disagree: a return of 0 is a
// timeout for a read but counts as written for a write.
TEST_P(HidResults, MapToReportTimeoutGoneOrError)
{
    const HidResultCase& c = GetParam();
    EXPECT_EQ(HidReadOutcome(c.returned, c.error, c.nodePresent), c.read);
    EXPECT_EQ(HidWriteOutcome(c.returned, c.error, c.nodePresent, c.length), c.write);
}

using R = HidReadResult;
using W = HidWriteResult;

// In the last row the length of 0 outweighs both ENODEV and the missing node: the write is an
// Error, since a report that short is refused anyway, while the read with the same values is Gone.
// EINTR gets no special treatment and maps to Error while the node is present.
INSTANTIATE_TEST_SUITE_P(Results, HidResults,
                         testing::Values(HidResultCase{"BytesTransferred", 64, 0, true, 64, R::Report, W::Written},
                                         HidResultCase{"NothingWithinTheWait", 0, 0, true, 64, R::Timeout, W::Written},
                                         HidResultCase{"HangUpLeavesNoErrno", -1, 0, true, 64, R::Gone, W::Gone},
                                         HidResultCase{"Eio", -1, EIO, true, 64, R::Gone, W::Gone},
                                         HidResultCase{"Enodev", -1, ENODEV, true, 64, R::Gone, W::Gone},
                                         HidResultCase{"Eshutdown", -1, ESHUTDOWN, true, 64, R::Gone, W::Gone},
                                         HidResultCase{"OtherErrorNodeGone", -1, EINVAL, false, 64, R::Gone, W::Gone},
                                         HidResultCase{"OtherErrorNodeThere", -1, EINVAL, true, 64, R::Error, W::Error},
                                         HidResultCase{"InterruptedNodeThere", -1, EINTR, true, 64, R::Error, W::Error},
                                         HidResultCase{"ShortReportRefused", -1, EINVAL, true, 1, R::Error, W::Error},
                                         HidResultCase{"ShortReportNodeGone", -1, ENODEV, false, 0, R::Gone, W::Error}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
