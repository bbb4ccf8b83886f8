// The update worker from the Update button to the rescan: its outcomes, a receiver that goes
// away or keeps silent, an UpdateRequest that cannot be written, a second press while it runs,
// and a version query asked for meanwhile.
#include "app/VersionText.h"
#include "common/Texts.h"
#include "device/DeviceWatcher.h"
#include "protocol/Frames.h"
#include "tests/protocol/workers/WorkerFixture.h"
#include "tests/support/EmulatedReceiver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

struct OutcomeCase {
    const char* name;
    std::function<void(EmulatedReceiver&, ScriptedUser&)> arrange;
    bool chooseFile;
    std::vector<int> promptTexts;  // after the confirmation
    int messageBoxText;  // 0: none
    bool finished;  // the receiver got the whole payload and then the update-finished frame
    bool presentAfter;  // the rescan's result: button and status line
    UpdateEnding ending;  // the outcome the engine reports
    std::size_t payload = 200;  // bytes: 7 chunks
};

void PrintTo(const OutcomeCase& c, std::ostream* os)
{
    *os << c.name;
}

class UpdateWorker : public WorkerFixture {};

class UpdateOutcomes : public WorkerFixture, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(UpdateOutcomes, EndsTheLoopAndThenFollowsTheDevice)
{
    const OutcomeCase& p = GetParam();
    const ImageBuilder image = ImageBuilder().Payload(PatternBytes(p.payload, 3));
    if (p.chooseFile)
        ChooseImage(image);
    p.arrange(*receiver, user);

    engine.OnUpdateButton();
    ASSERT_TRUE(WorkersEnd());
    EXPECT_FALSE(engine.UpdateRunning());
    EXPECT_EQ(engine.Context().StopFlag, 1u);
    EXPECT_EQ(receiver->UpdateRequestCount(), 1u);

    // The button goes off as the update starts; the rescan is the last thing the worker does.
    const auto calls = user.Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().kind, UiCall::EnableButton);
    EXPECT_EQ(calls.front().value, 0);
    EXPECT_EQ(calls[calls.size() - 2].kind, UiCall::EnableButton);
    EXPECT_EQ(calls[calls.size() - 2].value, p.presentAfter ? 1 : 0);
    EXPECT_EQ(calls.back().kind, UiCall::StatusLine);
    EXPECT_EQ(calls.back().value, p.presentAfter ? 1 : 0);

    std::vector<std::wstring> expectedPrompts;
    if (p.chooseFile)
        expectedPrompts.push_back(ConfirmationText(DecodeFirmwareInfo(image.Record().data())));
    for (int text : p.promptTexts)
        expectedPrompts.push_back(LoadText(text));
    EXPECT_EQ(user.PromptTexts(), expectedPrompts);
    const auto boxes = user.CallsOf(UiCall::MessageBox);
    if (p.messageBoxText == 0) {
        EXPECT_TRUE(boxes.empty());
    } else {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, LoadText(p.messageBoxText));
    }
    EXPECT_EQ(receiver->UpdateDone(), p.finished);
    if (p.finished) {
        EXPECT_EQ(receiver->Payload(), image.PayloadBytes());
    }
    EXPECT_FALSE(engine.Context().m_ImageFile);
    ASSERT_TRUE(engine.LastOutcome());
    EXPECT_EQ(engine.LastOutcome()->ending, p.ending);
}

const OutcomeCase OutcomeCases[] = {
    {"Success",
     [](EmulatedReceiver&, ScriptedUser&) {},
     true,
     {},
     TextUpdateSucceeded,
     true,
     true,
     UpdateEnding::Succeeded},
    {"FailureStatus",
     [](EmulatedReceiver& r, ScriptedUser&) { r.FailAtChunk(3, StatusFailure15); },
     true,
     {TextUpdateFailed},
     0,
     false,
     true,
     UpdateEnding::ReceiverFailed},
    {"AbortStatus",
     [](EmulatedReceiver& r, ScriptedUser&) { r.FailAtChunk(2, StatusFailure18); },
     true,
     {TextUpdateFailed},
     0,
     false,
     true,
     UpdateEnding::ReceiverAborted},
    {"CancelAtChooser", [](EmulatedReceiver&, ScriptedUser&) {}, false, {}, 0, false, true, UpdateEnding::NoFileChosen},
    {"CancelAtConfirmation",
     [](EmulatedReceiver&, ScriptedUser& u) { u.QueuePromptAnswer(2); },
     true,
     {},
     0,
     false,
     true,
     UpdateEnding::NotConfirmed},
    // Unplugged mid-stream: the update fails instead of polling a device that is gone.
    {"UnpluggedMidStream",
     [](EmulatedReceiver& r, ScriptedUser&) { r.UnplugAtChunk(2); },
     true,
     {TextUpdateFailed},
     0,
     false,
     false,
     UpdateEnding::ReceiverUnplugged},
    {"UnpluggedAtFirmwareInformation",
     [](EmulatedReceiver& r, ScriptedUser&) { r.UnplugAtChunk(0); },
     true,
     {TextUpdateFailed},
     0,
     false,
     false,
     UpdateEnding::ReceiverUnplugged},
    // Gone while the success message is shown: the rescan turns the button off and empties the
    // status line.
    {"SuccessThenGoneBeforeTheRescan",
     [](EmulatedReceiver& r, ScriptedUser& u) {
         u.OnCall([&r](const UiCall& call) {
             if (call.kind == UiCall::MessageBox)
                 r.Unplug();
         });
     },
     true,
     {},
     TextUpdateSucceeded,
     true,
     false,
     UpdateEnding::Succeeded},
    // A receiver that takes 250 ms for every reply is well within the default silence limit.
    {"SlowReceiverWithTheDefaultSilenceLimit",
     [](EmulatedReceiver& r, ScriptedUser&) { r.SetReplyDelay(std::chrono::milliseconds(250)); },
     true,
     {},
     TextUpdateSucceeded,
     true,
     true,
     UpdateEnding::Succeeded,
     64},
    // Repeated ready statuses make the stream run ahead of the receiver's answers: the frames
    // carry no sequence number. A failure that answers a chunk before the stream has ended still
    // fails the update. 256 bytes: 8 chunks; three repeats put the stream four readies ahead.
    {"ThreeRepeatedReadiesThenFailureAtChunk5Of8",
     [](EmulatedReceiver& r, ScriptedUser&) {
         r.RepeatReadies(3);
         r.FailAtChunk(5, StatusFailure15);
     },
     true,
     {TextUpdateFailed},
     0,
     false,
     true,
     UpdateEnding::ReceiverFailed,
     256},
    // One repeat: the ready that answers chunk 7 comes after the last chunk and finishes the
    // update at once, as every ready in state 4 does; the failure answering chunk 8 comes after
    // the outcome. A limit the README lists under "What the tool cannot detect".
    {"RepeatedReadyThenFailureAtTheLastChunk",
     [](EmulatedReceiver& r, ScriptedUser&) {
         r.RepeatReadies(1);
         r.FailAtChunk(8, StatusFailure15);
     },
     true,
     {},
     TextUpdateSucceeded,
     true,
     true,
     UpdateEnding::Succeeded,
     256},
};

INSTANTIATE_TEST_SUITE_P(Outcomes, UpdateOutcomes, testing::ValuesIn(OutcomeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Replies that come late leave reads empty; each is answered by a poll.
TEST_F(UpdateWorker, SlowReceiverIsPolledBetweenReplies)
{
    receiver->SetReplyDelay(std::chrono::milliseconds(25));
    ChooseImage(ImageBuilder().Payload(PatternBytes(64)));
    engine.OnUpdateButton();
    ASSERT_TRUE(WorkersEnd());
    EXPECT_GT(receiver->PollCount(), 0u);
    EXPECT_TRUE(receiver->UpdateDone());
}

// A receiver that stays attached but stops answering: after the silence limit the update
// ends with the failure message instead of polling on while the user waits. Time the user
// spends in a dialog does not count: the confirmation is held far longer than the limit.
TEST_F(UpdateWorker, SilentReceiverEndsTheUpdateWithTheFailureMessage)
{
    engine.SetReplySilenceLimit(std::chrono::milliseconds(200));
    HoldAtConfirmation();
    const ImageBuilder image = ImageBuilder().Payload(PatternBytes(300, 5));
    ChooseImage(image);
    receiver->PauseAtChunk(2);
    engine.OnUpdateButton();
    ASSERT_TRUE(PollUntil([&] { return confirmation.Waiting() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    confirmation.Open();

    ASSERT_TRUE(WorkersEnd());
    // The held confirmation did not end the update: the stream went on up to the receiver's
    // pause, and only its silence there ended it.
    EXPECT_EQ(receiver->ChunkCount(), 2u);
    EXPECT_GT(receiver->PollCount(), 0u);
    EXPECT_LT(receiver->Payload().size(), image.PayloadBytes().size());
    EXPECT_EQ(user.PromptTexts().back(), LoadText(TextUpdateFailed));
    EXPECT_FALSE(engine.Context().m_ImageFile);
    EXPECT_FALSE(receiver->UpdateDone());
    EXPECT_FALSE(engine.UpdateRunning());
}

// The engine's clock, moved on by hand: the silence limit measured without waiting for it.
class ManualClock {
public:
    CUpdateEngine::Clock::time_point Now() const { return m_Start + m_Offset.load(); }
    void Advance(std::chrono::milliseconds by) { m_Offset = m_Offset.load() + by; }

private:
    const CUpdateEngine::Clock::time_point m_Start = CUpdateEngine::Clock::now();
    std::atomic<std::chrono::milliseconds> m_Offset{std::chrono::milliseconds::zero()};
};

struct SilenceCase {
    const char* name;
    std::chrono::seconds silence;
    UpdateEnding ending;
};

void PrintTo(const SilenceCase& c, std::ostream* os)
{
    *os << c.name;
}

// The workers on a clock of the test's; the clock outlives them (TearDown ends them first).
class Silence : public WorkerFixture {
protected:
    void SetUp() override
    {
        WorkerFixture::SetUp();
        engine.SetClock([this] { return clock.Now(); });
    }

    ManualClock clock;
};

class SilentOnce : public Silence, public testing::WithParamInterface<SilenceCase> {};

// With the default limit a receiver may pause for up to 30 s (erasing its flash, say) and the
// update goes on; only a longer silence fails it.
TEST_P(SilentOnce, TheDefaultLimitLetsTheReceiverPauseForThirtySeconds)
{
    const ImageBuilder image = ImageBuilder().Payload(PatternBytes(300, 5));
    ChooseImage(image);
    receiver->PauseAtChunk(2);
    engine.OnUpdateButton();
    // A poll after the second chunk: its dispatch, which restarted the silence clock, is over.
    ASSERT_TRUE(PollUntil([&] { return receiver->ChunkCount() == 2; }));
    const std::size_t pollsAtThePause = receiver->PollCount();
    ASSERT_TRUE(PollUntil([&] { return receiver->PollCount() > pollsAtThePause; }));

    clock.Advance(GetParam().silence);
    // Two more polls: the worker has checked the silence after the first of them.
    const std::size_t polls = receiver->PollCount();
    ASSERT_TRUE(PollUntil([&] { return receiver->PollCount() >= polls + 2 || !engine.UpdateRunning(); }));
    receiver->ResumeReplies();
    ASSERT_TRUE(WorkersEnd());

    ASSERT_TRUE(engine.LastOutcome());
    EXPECT_EQ(engine.LastOutcome()->ending, GetParam().ending);
    EXPECT_EQ(receiver->UpdateDone(), GetParam().ending == UpdateEnding::Succeeded);
}

INSTANTIATE_TEST_SUITE_P(Silences, SilentOnce,
                         testing::Values(SilenceCase{"For29Seconds", std::chrono::seconds(29), UpdateEnding::Succeeded},
                                         SilenceCase{"For31Seconds", std::chrono::seconds(31),
                                                     UpdateEnding::ReceiverSilent}),
                         [](const auto& info) { return std::string(info.param.name); });

// The silence is decided under the dispatch guard. Here the version worker (whose receiver never
// reports a version) reads the image request and waits in the confirmation, inside its
// dispatch, while the update worker, between two passes, finds the limit passed: it must wait
// for that dispatch, whose reply restarts the clock, and not fail the update.
class SilenceWithTwoWorkers : public Silence {
protected:
    void SetUp() override
    {
        Silence::SetUp();
        // The update worker's first reading of the clock after its request is its silence
        // check between two passes: it is held there until the test lets it see the limit
        // passed. Its later readings are counted while the other worker's dispatch lasts.
        engine.SetClock([this] {
            if (std::this_thread::get_id() == receiver->UpdateRequestWriter()) {
                if (!checkHeld.exchange(true))
                    atTheCheck.Pass();
                else if (!dispatchOver)
                    ++readingsDuringTheDispatch;
            }
            return clock.Now();
        });
    }
    void TearDown() override
    {
        atTheCheck.Open();
        Silence::TearDown();
    }

    Gate atTheCheck;
    std::atomic<bool> checkHeld{false};
    std::atomic<bool> dispatchOver{false};
    std::atomic<int> readingsDuringTheDispatch{0};
};

TEST_F(SilenceWithTwoWorkers, IsDecidedOnlyOnceTheOtherWorkersDispatchIsOver)
{
    receiver->SetVersionWord(VersionQueryPending);
    engine.StartVersionQuery();
    ASSERT_TRUE(PollUntil([&] { return !user.StatusText().empty(); }));
    // The image request is the version worker's, and only once the update worker waits at its
    // check: otherwise the update worker could still be waiting for its next pass, not between two.
    receiver->SetReaderFilter([this](std::thread::id reader, const Bytes& report) {
        return report != EmulatedReceiver::ImageRequestReport()
               || (reader != receiver->UpdateRequestWriter() && checkHeld);
    });
    HoldAtConfirmation();
    ChooseImage(ImageBuilder().Payload(PatternBytes(300, 5)));

    engine.OnUpdateButton();
    ASSERT_TRUE(PollUntil([&] { return atTheCheck.Waiting() == 1 && confirmation.Waiting() == 1; }));
    clock.Advance(std::chrono::seconds(31));
    atTheCheck.Open();
    // A check made without the guard reads the clock again at once; one made under it cannot
    // before the confirmation has been answered.
    PollUntil([&] { return readingsDuringTheDispatch > 0; }, std::chrono::milliseconds(300));
    dispatchOver = true;
    confirmation.Open();
    ASSERT_TRUE(PollUntil([&] { return !engine.UpdateRunning(); }));

    EXPECT_EQ(readingsDuringTheDispatch, 0);
    ASSERT_TRUE(engine.LastOutcome());
    EXPECT_EQ(engine.LastOutcome()->ending, UpdateEnding::Succeeded);
    EXPECT_TRUE(receiver->UpdateDone());
}

// The worker ends at once when its first write fails: no rescan and the button left off, but
// the user is told that the update failed. No update runs afterwards (StopFlag 1), so a
// late ready status cannot report a success.
TEST_F(UpdateWorker, UnwritableUpdateRequestEndsTheWorkerWithoutARescan)
{
    ASSERT_EQ(hid.OpenHidByPath(), 1);
    receiver->Unplug();

    EXPECT_EQ(engine.UpdateThread(), 0u);

    EXPECT_EQ(engine.Context().StopFlag, 1u);
    EXPECT_EQ(user.PromptTexts(), std::vector<std::wstring>{LoadText(TextUpdateFailed)});
    EXPECT_TRUE(user.CallsOf(UiCall::EnableButton).empty());
    EXPECT_TRUE(user.CallsOf(UiCall::StatusLine).empty());
    EXPECT_EQ(receiver->UpdateRequestCount(), 0u);
}

// An arrival while the update starts defers its version query; when the UpdateRequest then
// cannot be written (the channel the button opened went with the old device), the query
// still runs as the worker ends.
TEST_F(UpdateWorker, DeferredVersionQueryRunsWhenTheUpdateRequestFails)
{
    bool replugged = false;
    user.OnCall([&](const UiCall& call) {
        if (call.kind != UiCall::EnableButton || call.value != 0 || replugged)
            return;
        replugged = true;
        receiver->Unplug();
        receiver->Plug();
        engine.HandleDeviceChange(DeviceArrival);
    });

    engine.OnUpdateButton();
    ASSERT_TRUE(WorkersEnd());

    ASSERT_TRUE(replugged);
    EXPECT_EQ(receiver->UpdateRequestCount(), 0u);
    EXPECT_EQ(user.PromptTexts(), std::vector<std::wstring>{LoadText(TextUpdateFailed)});
    EXPECT_EQ(receiver->VersionQueryCount(), 1u);
    EXPECT_EQ(user.StatusText(), L"V1.23");
}

// Only replies that the update handles count against the silence limit: a receiver that keeps
// sending reports the dispatcher ignores still ends the update with the failure message, and
// they do not drive the stream on.
TEST_F(UpdateWorker, IgnoredReportsDoNotHoldOffTheSilenceLimit)
{
    engine.SetReplySilenceLimit(std::chrono::milliseconds(200));
    ChooseImage(ImageBuilder().Payload(PatternBytes(300, 5)));
    receiver->PauseAtChunk(2);
    std::atomic<bool> stop{false};
    std::thread chatter([&] {
        while (!stop) {
            receiver->InjectReport(EmulatedReceiver::FrameReport({0x00, 0x04, 0x07, 0x00, 0x14}));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    engine.OnUpdateButton();
    const bool ended = PollUntil([&] { return !engine.UpdateRunning(); });
    stop = true;
    chatter.join();

    ASSERT_TRUE(ended);
    const auto prompts = user.PromptTexts();
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.back(), LoadText(TextUpdateFailed));
    EXPECT_EQ(receiver->ChunkCount(), 2u);
    EXPECT_FALSE(receiver->UpdateDone());
    EXPECT_TRUE(user.CallsOf(UiCall::MessageBox).empty());
}

// A report of the stream that the system refuses to write (the receiver still attached) ends
// the update at once with the failure message: the refused write is the last one, no later
// chunk and no poll follows it, and the silence limit (30 s by default) is not waited out.
class RefusedWrite : public WorkerFixture, public testing::WithParamInterface<std::size_t> {};

TEST_P(RefusedWrite, EndsTheUpdateAtOnceAndSendsNothingMore)
{
    const std::size_t chunk = GetParam();
    ChooseImage(ImageBuilder().Payload(PatternBytes(300, 5)));
    receiver->RefuseWriteOfChunk(chunk);

    engine.OnUpdateButton();
    ASSERT_TRUE(WorkersEnd());

    ASSERT_NE(receiver->RefusedWrite(), 0u);
    EXPECT_EQ(receiver->WriteAttempts(), receiver->RefusedWrite());
    EXPECT_EQ(receiver->ChunkCount(), chunk == 0 ? 0 : chunk - 1);
    EXPECT_FALSE(receiver->UpdateDone());
    ASSERT_TRUE(engine.LastOutcome());
    EXPECT_EQ(engine.LastOutcome()->ending, UpdateEnding::ReportNotWritten);
    EXPECT_EQ(hid.LastFailure().text, "Input/output error");
    ASSERT_FALSE(user.PromptTexts().empty());
    EXPECT_EQ(user.PromptTexts().back(), LoadText(TextUpdateFailed));
    EXPECT_TRUE(user.CallsOf(UiCall::MessageBox).empty());
    EXPECT_FALSE(engine.Context().m_ImageFile);
}

INSTANTIATE_TEST_SUITE_P(Chunks, RefusedWrite, testing::Values(0u, 1u, 4u), [](const auto& info) {
    return info.param == 0 ? std::string("FirmwareInformation") : "Chunk" + std::to_string(info.param);
});

TEST_F(UpdateWorker, ButtonDoesNothingWhenTheChannelCannotBeOpened)
{
    channel.bus.SetOpenFails(ReceiverPath, true);
    engine.OnUpdateButton();
    EXPECT_FALSE(engine.WorkersRunning());
    EXPECT_FALSE(engine.UpdateRunning());
    EXPECT_TRUE(user.Calls().empty());
    EXPECT_EQ(engine.Context().StopFlag, 1u);
}

// A press while an update runs (a device change may have enabled the button) is refused: the
// running update keeps its channel and completes.
TEST_F(UpdateWorker, SecondPressWhileAnUpdateRunsIsRefused)
{
    HoldAtConfirmation();
    const ImageBuilder image = ImageBuilder().Payload(PatternBytes(300, 5));
    ChooseImage(image);
    engine.OnUpdateButton();
    ASSERT_TRUE(PollUntil([&] { return confirmation.Waiting() == 1; }));
    const std::size_t opens = ReceiverOpens();

    engine.OnUpdateButton();

    EXPECT_EQ(user.PromptTexts().back(), LoadText(TextUpdateAlreadyRunning));
    EXPECT_EQ(ReceiverOpens(), opens);
    confirmation.Open();
    ASSERT_TRUE(WorkersEnd());
    EXPECT_EQ(receiver->UpdateRequestCount(), 1u);
    EXPECT_EQ(receiver->Payload(), image.PayloadBytes());
    EXPECT_TRUE(receiver->UpdateDone());
    EXPECT_EQ(receiver->MalformedCount(), 0u);
}

// An arrival during an update asks for the version only once the update has ended: a channel
// reopened under the update would lose the replies it waits for.
TEST_F(UpdateWorker, VersionQueryDuringAnUpdateWaitsForItsEnd)
{
    HoldAtConfirmation();
    const ImageBuilder image = ImageBuilder().Payload(PatternBytes(100));
    ChooseImage(image);
    engine.OnUpdateButton();
    ASSERT_TRUE(PollUntil([&] { return confirmation.Waiting() == 1; }));
    const std::size_t opens = ReceiverOpens();

    engine.StartVersionQuery();
    EXPECT_EQ(ReceiverOpens(), opens);
    EXPECT_EQ(receiver->VersionQueryCount(), 0u);

    confirmation.Open();
    ASSERT_TRUE(PollUntil([&] { return receiver->VersionQueryCount() == 1; }));
    ASSERT_TRUE(WorkersEnd());
    EXPECT_EQ(receiver->Payload(), image.PayloadBytes());
    EXPECT_EQ(user.StatusText(), L"V1.23");
}

// A version worker started before the update that reaches the channel only once the update has
// begun defers its query as the starter does: it neither reopens the channel nor asks, and the
// query runs when the update has ended.
TEST_F(UpdateWorker, VersionWorkerReachingTheChannelDuringAnUpdateDefersItsQuery)
{
    const ImageBuilder image = ImageBuilder().Payload(PatternBytes(100));
    ChooseImage(image);
    bool ran = false;
    std::size_t opensMeanwhile = 0;
    std::size_t queriesMeanwhile = 0;
    user.OnCall([&](const UiCall& call) {
        if (call.kind != UiCall::EnableButton || call.value != 0 || ran)
            return;
        // The button's handler has begun the update and not yet started its worker.
        ran = true;
        const std::size_t opens = ReceiverOpens();
        engine.VersionQueryThread();
        opensMeanwhile = ReceiverOpens() - opens;
        queriesMeanwhile = receiver->VersionQueryCount();
    });

    engine.OnUpdateButton();
    ASSERT_TRUE(WorkersEnd());

    ASSERT_TRUE(ran);
    EXPECT_EQ(opensMeanwhile, 0u);
    EXPECT_EQ(queriesMeanwhile, 0u);
    EXPECT_EQ(receiver->Payload(), image.PayloadBytes());
    EXPECT_TRUE(receiver->UpdateDone());
    EXPECT_EQ(receiver->VersionQueryCount(), 1u);
    EXPECT_EQ(user.StatusText(), L"V1.23");
}

// A version worker that never gets its answer keeps reading the same channel through the whole
// update: each report is still dispatched once, so exactly one chunk goes out per ready.
TEST_F(UpdateWorker, VersionAndUpdateWorkersShareTheChannel)
{
    receiver->SetVersionWord(VersionQueryPending);
    engine.StartVersionQuery();
    ASSERT_TRUE(PollUntil([&] { return !user.StatusText().empty(); }));

    const ImageBuilder image = ImageBuilder().Payload(PatternBytes(2000, 7));
    ChooseImage(image);
    engine.OnUpdateButton();
    ASSERT_TRUE(PollUntil([&] { return !engine.UpdateRunning(); }));

    EXPECT_EQ(receiver->Payload(), image.PayloadBytes());
    EXPECT_EQ(receiver->ChunkCount(), (2000u + 31) / 32);
    EXPECT_TRUE(receiver->UpdateDone());
    EXPECT_EQ(receiver->MalformedCount(), 0u);
    EXPECT_EQ(user.CallsOf(UiCall::MessageBox).size(), 1u);
    EXPECT_TRUE(engine.WorkersRunning());  // the version worker still waits for a version

    engine.Shutdown();
    EXPECT_FALSE(engine.WorkersRunning());
}

}  // namespace
