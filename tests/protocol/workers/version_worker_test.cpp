// The version-query worker: one query, a poll after every empty read, the end at the first
// real version report, and the ways it ends without one.
#include "common/Texts.h"
#include "device/UsbIds.h"
#include "tests/protocol/workers/WorkerFixture.h"
#include "tests/support/EmulatedReceiver.h"

#include <gtest/gtest.h>

namespace {

class VersionWorker : public WorkerFixture {};

TEST_F(VersionWorker, AsksOnceShowsTheVersionAndEnds)
{
    engine.StartVersionQuery();
    ASSERT_TRUE(WorkersEnd());

    EXPECT_EQ(receiver->VersionQueryCount(), 1u);
    EXPECT_EQ(user.StatusText(), L"V1.23");
    EXPECT_EQ(engine.Context().LoopSentinel, DefaultReceiverVersion);
    EXPECT_EQ(receiver->UpdateRequestCount(), 0u);
    EXPECT_TRUE(user.CallsOf(UiCall::Prompt).empty());
}

// A version word equal to the waiting value cannot end the loop; the worker polls on until a
// report with another word comes, whoever sends it.
TEST_F(VersionWorker, VersionWordEqualToTheWaitingValueKeepsItPolling)
{
    receiver->SetVersionWord(VersionQueryPending);
    engine.StartVersionQuery();
    ASSERT_TRUE(PollUntil([&] { return !user.StatusText().empty(); }));
    const std::size_t polls = receiver->PollCount();
    ASSERT_TRUE(PollUntil([&] { return receiver->PollCount() >= polls + 3; }));
    EXPECT_TRUE(engine.WorkersRunning());

    receiver->InjectReport(EmulatedReceiver::StatusReport(StatusVersionCode, 0x00020005));
    ASSERT_TRUE(WorkersEnd());
    EXPECT_EQ(user.StatusText(), L"V0.05");
}

struct EndCase {
    const char* name;
    std::function<void(ReceiverChannel&, CUpdateEngine&)> end;
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

class VersionWorkerWithoutAnswer : public WorkerFixture, public testing::WithParamInterface<EndCase> {};

// A silent receiver gets a poll after every empty read; the worker still ends when the
// receiver goes or the tool closes, and a closed engine starts nothing more.
TEST_P(VersionWorkerWithoutAnswer, PollsUntilItEnds)
{
    receiver->SetSilent(true);
    engine.StartVersionQuery();
    ASSERT_TRUE(PollUntil([&] { return receiver->PollCount() >= 2; }));
    EXPECT_TRUE(engine.WorkersRunning());

    GetParam().end(channel, engine);
    ASSERT_TRUE(WorkersEnd());
    EXPECT_TRUE(user.StatusText().empty());
    EXPECT_EQ(engine.Context().LoopSentinel, VersionQueryPending);
}

INSTANTIATE_TEST_SUITE_P(Ends, VersionWorkerWithoutAnswer,
                         testing::Values(EndCase{"ReceiverUnplugged",
                                                 [](ReceiverChannel& c, CUpdateEngine&) { c.receiver->Unplug(); }},
                                         EndCase{"Shutdown", [](ReceiverChannel&, CUpdateEngine& e) { e.Shutdown(); }},
                                         // The channel opened anew, and only its write handle could be opened: nothing
                                         // can be read any more, so polling on would only spin.
                                         EndCase{"ChannelLeftWithoutAReadHandle",
                                                 [](ReceiverChannel& c, CUpdateEngine&) {
                                                     c.bus.LimitOpens(ReceiverPath, 1);
                                                     ASSERT_EQ(c.hid.OpenHidByPath(), 0);
                                                 }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionWorker, NothingStartsAfterShutdown)
{
    engine.Shutdown();
    const std::size_t opens = ReceiverOpens();
    ChooseImage(ImageBuilder().Payload(PatternBytes(64)));
    engine.StartVersionQuery();
    engine.OnUpdateButton();

    EXPECT_FALSE(engine.WorkersRunning());
    EXPECT_EQ(ReceiverOpens(), opens);
    EXPECT_TRUE(user.Calls().empty());
}

TEST_F(VersionWorker, NoWorkerWhenTheChannelCannotBeOpened)
{
    channel.bus.SetOpenFails(ReceiverPath, true);
    engine.StartVersionQuery();
    EXPECT_FALSE(engine.WorkersRunning());
    EXPECT_EQ(receiver->VersionQueryCount(), 0u);
}

// A drive-copy model: no version query and no HID channel; each press of the button runs the
// drive copy on a thread of its own and leaves the button as it was.
TEST_F(VersionWorker, DriveCopyModeRunsTheDriveCopyInsteadOfHidWorkers)
{
    channel.usb.SetDevices({{UsbVendorId, DriveCopyProductIds[1]}});
    ASSERT_EQ(hid.FindUpdateDevice(), 1);
    ASSERT_TRUE(hid.DriveCopyMode());
    const std::size_t opens = ReceiverOpens();

    engine.StartVersionQuery();
    EXPECT_FALSE(engine.WorkersRunning());
    engine.OnUpdateButton();
    engine.OnUpdateButton();
    ASSERT_TRUE(PollUntil([&] { return driveCopies == 2; }));
    ASSERT_TRUE(WorkersEnd());

    EXPECT_EQ(ReceiverOpens(), opens);
    EXPECT_TRUE(receiver->ReceivedReports().empty());
    EXPECT_TRUE(user.Calls().empty());
    EXPECT_EQ(engine.Context().StopFlag, 1u);
}

}  // namespace
