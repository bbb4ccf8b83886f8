// A version worker and the update worker reading the same channel: which of them reads a reply
// must not change the update's outcome. The emulated receiver's reader filter decides who
// reads what, so each case runs the interleaving it names.
#include "common/Texts.h"
#include "protocol/UpdateContext.h"
#include "tests/protocol/workers/WorkerFixture.h"
#include "tests/support/EmulatedReceiver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

bool IsVersionReport(const Bytes& report)
{
    return report.size() > 6 && report[3] == ReplyStatus && report[6] == StatusVersionCode;
}

class SharedChannel : public WorkerFixture {
protected:
    // A version worker that asks and never gets a usable answer, so it reads on throughout.
    void StartWaitingVersionWorker()
    {
        receiver->SetVersionWord(VersionQueryPending);
        engine.StartVersionQuery();
        ASSERT_TRUE(PollUntil([&] { return !user.StatusText().empty(); }));
    }

    // The thread that wrote the UpdateRequest: the update worker.
    bool IsUpdateWorker(std::thread::id reader) const { return reader == receiver->UpdateRequestWriter(); }

    // Waits until the version worker has read every reply left after the update: it polls
    // only after an empty read.
    bool LeftoversRead()
    {
        const std::size_t polls = receiver->PollCount();
        return PollUntil([&] { return receiver->PollCount() >= polls + 2; });
    }

    std::size_t FailurePrompts() const
    {
        std::size_t n = 0;
        for (const auto& text : user.PromptTexts())
            n += text == LoadText(TextUpdateFailed) ? 1 : 0;
        return n;
    }
};

// The version worker handles the image request and keeps the confirmation open far longer
// than the silence limit, then streams the whole image, while the update worker only polls:
// the update worker counts the version worker's replies and dialogs, so the update goes on to
// its one success instead of failing in mid-stream.
TEST_F(SharedChannel, RepliesHandledByTheVersionWorkerKeepTheUpdateAlive)
{
    engine.SetReplySilenceLimit(std::chrono::milliseconds(1000));
    ASSERT_NO_FATAL_FAILURE(StartWaitingVersionWorker());
    receiver->SetReaderFilter([this](std::thread::id reader, const Bytes&) { return !IsUpdateWorker(reader); });
    HoldAtConfirmation();
    const ImageBuilder image = ImageBuilder().Payload(PatternBytes(600, 4));
    ChooseImage(image);

    engine.OnUpdateButton();
    // Short empty reads, so the update worker leaves the channel to the version worker often.
    hid.SetReadTimeout(5);
    ASSERT_TRUE(PollUntil([&] { return confirmation.Waiting() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    confirmation.Open();
    ASSERT_TRUE(PollUntil([&] { return !engine.UpdateRunning(); }));
    ASSERT_TRUE(LeftoversRead());

    EXPECT_EQ(FailurePrompts(), 0u);
    EXPECT_EQ(user.CallsOf(UiCall::MessageBox).size(), 1u);
    EXPECT_EQ(receiver->Payload(), image.PayloadBytes());
    EXPECT_EQ(receiver->UpdateFinishedCount(), 1u);
}

// The version report read by the update worker ends the version worker as well.
TEST_F(SharedChannel, VersionReportReadByTheUpdateWorkerEndsTheVersionWorker)
{
    receiver->SetSilent(true);
    engine.StartVersionQuery();
    ASSERT_TRUE(PollUntil([&] { return receiver->PollCount() >= 1; }));
    std::thread::id versionReader;
    receiver->SetReaderFilter([this](std::thread::id reader, const Bytes& report) {
        return !IsVersionReport(report) || IsUpdateWorker(reader);
    });
    user.OnCall([&](const UiCall& call) {
        if (call.kind == UiCall::StatusText)
            versionReader = std::this_thread::get_id();
    });
    HoldAtConfirmation();
    receiver->SetSilent(false);
    ChooseImage(ImageBuilder().Payload(PatternBytes(64)));
    engine.OnUpdateButton();
    ASSERT_TRUE(PollUntil([&] { return confirmation.Waiting() == 1; }));

    receiver->InjectReport(EmulatedReceiver::StatusReport(StatusVersionCode, DefaultReceiverVersion));
    confirmation.Open();
    ASSERT_TRUE(WorkersEnd());

    EXPECT_EQ(user.StatusText(), L"V1.23");
    EXPECT_TRUE(IsUpdateWorker(versionReader));
    EXPECT_EQ(engine.Context().LoopSentinel, DefaultReceiverVersion);
    EXPECT_TRUE(receiver->UpdateDone());
}

// Ready statuses that the receiver drops (held back until a poll) or sends twice, with a
// version worker reading alongside: the stream completes, and the update shows its success
// once; readies left over after it are ignored.
struct ReadyFaultCase {
    const char* name;
    void (*arrange)(EmulatedReceiver&);
};

void PrintTo(const ReadyFaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadyFaults : public SharedChannel, public testing::WithParamInterface<ReadyFaultCase> {};

TEST_P(ReadyFaults, StillEndInOneSuccess)
{
    ASSERT_NO_FATAL_FAILURE(StartWaitingVersionWorker());
    const ImageBuilder image = ImageBuilder().Payload(PatternBytes(320, 6));
    ChooseImage(image);
    GetParam().arrange(*receiver);

    engine.OnUpdateButton();
    ASSERT_TRUE(PollUntil([&] { return !engine.UpdateRunning(); }));
    ASSERT_TRUE(LeftoversRead());

    EXPECT_EQ(receiver->Payload(), image.PayloadBytes());
    EXPECT_TRUE(receiver->UpdateDone());
    EXPECT_EQ(receiver->UpdateFinishedCount(), 1u);
    EXPECT_EQ(user.CallsOf(UiCall::MessageBox).size(), 1u);
    EXPECT_EQ(FailurePrompts(), 0u);
    EXPECT_EQ(user.ProgressPositions().back(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Faults, ReadyFaults,
                         testing::Values(ReadyFaultCase{"Dropped", [](EmulatedReceiver& r) { r.DropReadies(3); }},
                                         ReadyFaultCase{"Repeated", [](EmulatedReceiver& r) { r.RepeatReadies(100); }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
