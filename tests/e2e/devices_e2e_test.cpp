// The window following devices: the first device check, each device-change event, a receiver
// unplugged and plugged in again, and a drive-copy model.
#include "common/Texts.h"
#include "tests/e2e/EndToEndFixture.h"

#include <fstream>
#include <iterator>

namespace {

class Devices : public EndToEnd {};

TEST_F(Devices, StartWithTheReceiverEnablesTheButtonAndShowsItsVersion)
{
    receiver = seams.AttachReceiver();
    OpenWindow();
    EXPECT_TRUE(Button().isEnabled());
    EXPECT_TRUE(seams.watcher.Started());
    ASSERT_TRUE(WaitUntil([&] { return StatusLine().text() == QStringLiteral("V1.23"); }));
    EXPECT_EQ(dialog->App().State().statusText, L"V1.23");
    EXPECT_EQ(receiver->VersionQueryCount(), 1u);
    EXPECT_TRUE(WorkersEnd());
}

TEST_F(Devices, StartWithoutADeviceLeavesTheButtonOffAndStartsNothing)
{
    seams.bus.AddPlainDevice("/dev/hidraw-keyboard", 0x1234, 0x5678);
    OpenWindow();
    EXPECT_FALSE(Button().isEnabled());
    EXPECT_TRUE(StatusLine().text().isEmpty());
    EXPECT_FALSE(dialog->App().WorkersRunning());
    EXPECT_TRUE(seams.watcher.Started());
}

struct EventCase {
    const char* name;
    std::uint32_t event;
    bool receiverPlugged;
    bool otherDeviceFirst;  // another HID device is examined before the receiver's place
    bool shownBefore;  // button on and status line shown before the event
    bool scans;
    bool shownAfter;
    bool newQuery;
};

void PrintTo(const EventCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeviceChange : public EndToEnd, public testing::WithParamInterface<EventCase> {};

TEST_P(DeviceChange, FollowsTheEventTable)
{
    const EventCase& p = GetParam();
    if (p.otherDeviceFirst)
        seams.bus.AddPlainDevice("/dev/hidraw-keyboard", 0x1234, 0x5678);
    ASSERT_NO_FATAL_FAILURE(OpenWithReceiver());
    dialog->ShowUpdateButton(p.shownBefore);
    dialog->ShowStatusLine(p.shownBefore ? ::StatusLine{L"V1.23", L""} : ::StatusLine{});
    if (!p.receiverPlugged)
        receiver->Unplug();
    const std::size_t scans = seams.usb.QueryCount();

    EXPECT_TRUE(dialog->OnDeviceChange(p.event, 0));

    EXPECT_EQ(seams.usb.QueryCount() > scans, p.scans);
    EXPECT_EQ(Button().isEnabled(), p.shownAfter);
    EXPECT_EQ(StatusLine().text(), p.shownAfter ? QStringLiteral("V1.23") : QString());
    EXPECT_EQ(dialog->App().State().statusText, L"V1.23");
    ASSERT_TRUE(WorkersEnd());
    EXPECT_EQ(receiver->VersionQueryCount(), p.newQuery ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Events, DeviceChange,
    testing::Values(EventCase{"NodesChangedWithTheReceiver", 7, true, false, false, true, true, false},
                    EventCase{"NodesChangedWithoutADevice", 7, false, false, true, true, false, false},
                    EventCase{"NodesChangedWithOnlyAnotherDevice", 7, false, true, true, true, false, false},
                    EventCase{"ArrivalOfTheReceiver", 0x8000, true, false, false, true, true, true},
                    EventCase{"ArrivalWithoutTheReceiver", 0x8000, false, false, true, true, true, false},
                    EventCase{"RemovalOfTheReceiver", 0x8004, false, false, true, true, false, false},
                    EventCase{"RemovalWhileTheReceiverStays", 0x8004, true, false, false, true, false, false},
                    // The scan ended on another device, so the model is no longer the receiver's.
                    EventCase{"RemovalAfterAnotherDeviceWasExamined", 0x8004, false, true, true, true, true, false},
                    EventCase{"OtherEventType", 0x0018, false, false, true, false, true, false},
                    EventCase{"OnlyTheLow16BitsCount", 0xABCD8000, true, false, false, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Unplugged and plugged in again, as the system reports it: the button and the status line
// follow, the version known from before shows at once, and a new query asks again.
TEST_F(Devices, UnplugAndPlugAgainFollowsTheReceiver)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithReceiver());

    receiver->Unplug();
    seams.watcher.PostHidRemoval();
    ASSERT_TRUE(WaitUntil([&] { return !Button().isEnabled(); }));
    EXPECT_TRUE(StatusLine().text().isEmpty());
    EXPECT_EQ(dialog->App().State().statusText, L"V1.23");

    // Silent until the test answers, so the line can only show the version known before.
    receiver->SetSilent(true);
    receiver->Plug();
    seams.watcher.PostHidArrival();
    ASSERT_TRUE(WaitUntil([&] { return Button().isEnabled(); }));
    EXPECT_EQ(StatusLine().text(), QStringLiteral("V1.23"));
    ASSERT_TRUE(WaitUntil([&] { return receiver->VersionQueryCount() == 2; }));

    receiver->InjectReport(EmulatedReceiver::StatusReport(StatusVersionCode, 0x00020005));
    ASSERT_TRUE(WaitUntil([&] { return StatusLine().text() == QStringLiteral("V0.05"); }));
    EXPECT_TRUE(WorkersEnd());
}

// A drive-copy model: the button runs the drive copy; the receiver that is also attached is
// neither asked for its version nor opened.
TEST_F(Devices, DriveCopyModelUsesTheDriveCopyAndNoHidChannel)
{
    receiver = seams.AttachReceiver();
    seams.AttachDriveCopyModel();
    OpenWindow();
    ASSERT_TRUE(Button().isEnabled());
    EXPECT_TRUE(StatusLine().text().isEmpty());

    const Bytes bytes = ImageBuilder().BodyLength(0x0100).Payload(PatternBytes(600, 4)).Bytes();
    const auto image = seams.root.Write("firmware.dat", bytes);
    modals.Then(ModalScript::ChooseFile(image));
    modals.Then(ModalScript::MessageOk());
    ClickUpdate();
    ASSERT_TRUE(WaitUntil([&] { return modals.AllAnswered(); }));
    ASSERT_TRUE(WorkersEnd());

    EXPECT_EQ(modals.Seen(), (std::vector{Chooser(), Message(TextUpdateSucceeded)}));
    std::ifstream copied(seams.drive / "1.dat", std::ios::binary);
    const Bytes onDrive{std::istreambuf_iterator<char>(copied), std::istreambuf_iterator<char>()};
    EXPECT_EQ(onDrive, Bytes(bytes.begin(), bytes.begin() + 0x0100 + 512));
    EXPECT_TRUE(Button().isEnabled());
    EXPECT_EQ(seams.bus.OpenAttempts(ReceiverPath), 0u);
    EXPECT_EQ(receiver->VersionQueryCount(), 0u);
    EXPECT_TRUE(receiver->ReceivedReports().empty());
}

// A drive-copy model attached at the start keeps the HID registration from being made; the
// window still follows it going away and a receiver coming.
TEST_F(Devices, DriveCopyModelAtTheStartStillLetsTheWindowFollowDevices)
{
    seams.AttachDriveCopyModel();
    OpenWindow();
    ASSERT_TRUE(Button().isEnabled());

    seams.usb.SetDevices({});
    seams.watcher.PostNodesChanged();
    ASSERT_TRUE(WaitUntil([&] { return !Button().isEnabled(); }));
    EXPECT_TRUE(StatusLine().text().isEmpty());

    receiver = seams.AttachReceiver();
    seams.watcher.PostHidArrival();
    ASSERT_TRUE(WaitUntil([&] { return Button().isEnabled(); }));
    ASSERT_TRUE(WaitUntil([&] { return StatusLine().text() == QStringLiteral("V1.23"); }));
    EXPECT_EQ(receiver->VersionQueryCount(), 1u);
    EXPECT_TRUE(WorkersEnd());
}

// The receiver reports its version and goes; a drive-copy model attached afterwards switches
// the status line on with the version known from before (the drive copy asks for none).
TEST_F(Devices, DriveCopyModelAttachedLaterShowsTheLastReportedVersion)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithReceiver());
    receiver->Unplug();
    seams.watcher.PostHidRemoval();
    ASSERT_TRUE(WaitUntil([&] { return !Button().isEnabled(); }));
    ASSERT_TRUE(StatusLine().text().isEmpty());

    seams.AttachDriveCopyModel();
    seams.watcher.PostNodesChanged();
    ASSERT_TRUE(WaitUntil([&] { return Button().isEnabled(); }));
    EXPECT_EQ(StatusLine().text(), QStringLiteral("V1.23"));
    EXPECT_EQ(receiver->VersionQueryCount(), 1u);
    EXPECT_FALSE(dialog->App().WorkersRunning());
}

}  // namespace
