// Whole updates against the emulated receiver, replies dispatched on the test thread: the
// paced stream, its outcomes, the version report and the replies the host ignores.
#include "common/Texts.h"
#include "protocol/Frames.h"
#include "protocol/Replies.h"
#include "tests/protocol/ReceiverFixture.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The bytes the file holds from the first payload byte on, count of them.
Bytes FileBytesFromPayload(const ImageBuilder& image, std::size_t count)
{
    const Bytes bytes = image.Bytes();
    const std::size_t from = image.InfoOffset() + FirmwareInfoSize;
    return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + count));
}

std::size_t DataFramesCarrying(const std::vector<Bytes>& frames, std::size_t dataBytes)
{
    std::size_t n = 0;
    for (const auto& frame : frames) {
        const bool imageData = frame.size() >= 5 && frame[1] == DataFrame && frame[4] == SubcommandImageData;
        if (imageData && frame.size() - (frame.size() > 5 ? 7 : 5) == dataBytes)
            ++n;
    }
    return n;
}

class Sequence : public ReceiverFixture {
protected:
    void ExpectFailureShown(bool buttonEnabled)
    {
        const auto prompts = user.PromptTexts();
        ASSERT_FALSE(prompts.empty());
        EXPECT_EQ(prompts.back(), LoadText(TextUpdateFailed));
        EXPECT_EQ(user.CallsOf(UiCall::Prompt).back().value, PromptFormOkOnly);
        const auto calls = user.Calls();
        const bool enabledAfterPrompt = calls.back().kind == UiCall::EnableButton && calls.back().value == 1;
        EXPECT_EQ(enabledAfterPrompt, buttonEnabled);
        EXPECT_TRUE(user.CallsOf(UiCall::MessageBox).empty());
        EXPECT_FALSE(Context().m_ImageFile);
        EXPECT_EQ(Context().StopFlag, 1u);
        EXPECT_EQ(receiver->UpdateFinishedCount(), 0u);
    }
};

struct StreamCase {
    const char* name;
    std::size_t payload;
    std::size_t trailer;  // file bytes after the payload
    std::vector<unsigned> progress;  // every position shown, the success's 0 included
    std::uint32_t sentBytes;
};

class WholeUpdate : public Sequence, public testing::WithParamInterface<StreamCase> {};

TEST_P(WholeUpdate, StreamsThePayloadOneChunkPerReadyAndSucceeds)
{
    const StreamCase& p = GetParam();
    const ImageBuilder image =
        ImageBuilder().BodyLength(0x0020).Payload(PatternBytes(p.payload, 2)).Trailer(PatternBytes(p.trailer, 8));
    ChooseImage(image);

    RunUpdate();

    const std::size_t frames = std::max<std::size_t>(2, (p.payload + 31) / 32);
    EXPECT_EQ(receiver->ChunkCount(), frames);
    const Bytes received = receiver->Payload();
    EXPECT_EQ(received, FileBytesFromPayload(image, p.sentBytes));
    ASSERT_GE(received.size(), p.payload);
    EXPECT_EQ(Bytes(received.begin(), received.begin() + static_cast<long>(p.payload)), image.PayloadBytes());
    EXPECT_TRUE(receiver->UpdateDone());
    EXPECT_EQ(receiver->UpdateFinishedCount(), 1u);
    EXPECT_EQ(receiver->MalformedCount(), 0u);

    EXPECT_EQ(user.ProgressPositions(), p.progress);
    const auto boxes = user.CallsOf(UiCall::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LoadText(TextUpdateSucceeded));
    EXPECT_EQ(boxes[0].detail, LoadText(TextAppName));
    EXPECT_EQ(user.PromptTexts().size(), 1u);  // the confirmation only
    const auto buttons = user.CallsOf(UiCall::EnableButton);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].value, 0);  // disabled when the stream ended

    EXPECT_EQ(Context().m_SentBytes, p.sentBytes);
    EXPECT_EQ(Context().UpdateState, StateIdle);
    EXPECT_FALSE(Context().m_ImageFile);
}

const std::vector<unsigned> Positions1000 = {6,  9,  12, 16, 19, 22, 25, 28, 32, 35, 38, 41, 44, 48, 51,
                                             54, 57, 60, 64, 67, 70, 73, 76, 80, 83, 86, 89, 92, 96, 99};

std::vector<unsigned> With(std::vector<unsigned> positions, std::initializer_list<unsigned> more)
{
    positions.insert(positions.end(), more);
    return positions;
}

const StreamCase StreamCases[] = {
    {"Payload64ThreeReadies", 64, 0, {100, 0}, 64},
    // 20 bytes, then a frame without data ends the stream.
    {"Payload20", 20, 0, {100, 0}, 20},
    // The last chunk's bytes from behind the payload show as the bar's end.
    {"Payload1000LastChunkFilledFromTheFile", 1000, 24, With(Positions1000, {100, 0}), 1024},
    {"Payload1000FileEndsWithIt", 1000, 0, With(Positions1000, {100, 0}), 1000},
    {"Payload33", 33, 100, {100, 0}, 64},
};

INSTANTIATE_TEST_SUITE_P(Payloads, WholeUpdate, testing::ValuesIn(StreamCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    std::size_t failAtChunk;  // 0: the firmware information is answered with the failure
    std::uint8_t status;
    bool deviceFound;
    std::int32_t stateAfter;
};

class FailureStatus : public Sequence, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailureStatus, EndsTheUpdateWithTheFailurePrompt)
{
    const FailureCase& p = GetParam();
    ChooseImage(ImageBuilder().Payload(PatternBytes(64)));
    receiver->FailAtChunk(p.failAtChunk, p.status);
    if (!p.deviceFound) {
        // A scan that no longer finds the receiver; the open channel stays.
        channel.bus.SetOpenFails(ReceiverPath, true);
        ASSERT_EQ(hid.FindUpdateDevice(), 0);
    }

    RunUpdate();

    ExpectFailureShown(p.deviceFound);
    EXPECT_EQ(Context().UpdateState, p.stateAfter);
    EXPECT_EQ(receiver->ChunkCount(), p.failAtChunk);
}

const FailureCase FailureCases[] = {
    {"InState1", 0, 0x15, true, StateImageChosen},
    {"InState2", 1, 0x15, true, StateStreaming},
    {"InState4", 2, 0x15, true, StateIdle},
    {"Status18InState2", 1, 0x18, true, StateStreaming},
    {"ReceiverNoLongerPresent", 1, 0x18, false, StateStreaming},
};

INSTANTIATE_TEST_SUITE_P(States, FailureStatus, testing::ValuesIn(FailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sequence, ImageLengthZeroFailsAtTheFirstReady)
{
    ChooseImage(ImageBuilder().StatedLength(0).Trailer(PatternBytes(64)));
    RunUpdate();
    ExpectFailureShown(true);
    EXPECT_EQ(Context().UpdateState, StateImageChosen);
    EXPECT_EQ(receiver->ChunkCount(), 0u);
}

// The image removed between the selection and the first ready: the update fails instead of
// waiting for a ready status that may never come again.
TEST_F(Sequence, ImageGoneAtTheFirstReadyFails)
{
    const auto path = ChooseImage(ImageBuilder().Payload(PatternBytes(64)));
    BeginUpdate();
    PumpUntil([&] { return Context().UpdateState == StateImageChosen; });
    std::filesystem::remove(path);
    PumpUntil([&] { return Context().StopFlag != 0; });
    ExpectFailureShown(true);
    EXPECT_EQ(receiver->ChunkCount(), 0u);
}

// The file loses its tail while it streams: the update fails, and no empty frames go out as
// if the image were complete.
TEST_F(Sequence, PayloadCutShortWhileStreamingFails)
{
    const ImageBuilder image = ImageBuilder().Payload(PatternBytes(20000));
    const auto path = ChooseImage(image);
    BeginUpdate();
    PumpUntil([&] { return Context().UpdateState == StateStreaming; });
    std::filesystem::resize_file(path, image.InfoOffset() + FirmwareInfoSize + 100);
    PumpUntil([&] { return Context().StopFlag != 0; });

    ExpectFailureShown(true);
    EXPECT_LT(Context().m_SentBytes, Context().ImageTotal);
    EXPECT_EQ(DataFramesCarrying(receiver->ReceivedFrames(), 0), 0u);
    EXPECT_EQ(receiver->Payload(), FileBytesFromPayload(image, Context().m_SentBytes));
}

// After a failure mid-stream the state stays 2 with the file closed; a ready status then has
// nothing to read and is ignored.
TEST_F(Sequence, ReadyAfterAStreamEndedIsIgnored)
{
    ChooseImage(ImageBuilder().Payload(PatternBytes(200)));
    receiver->FailAtChunk(2, 0x15);
    RunUpdate();
    ASSERT_EQ(Context().UpdateState, StateStreaming);
    const auto callsBefore = user.Calls().size();
    const auto framesBefore = receiver->ReceivedFrames().size();

    receiver->InjectReport(EmulatedReceiver::StatusReport(StatusReady));
    PumpAll();

    EXPECT_EQ(user.Calls().size(), callsBefore);
    const auto frames = receiver->ReceivedFrames();
    for (auto i = framesBefore; i < frames.size(); ++i)
        EXPECT_EQ(frames[i][1], PollCommand);
    EXPECT_EQ(Context().UpdateState, StateStreaming);
}

TEST_F(Sequence, CommandReply50EndsTheUpdateWithTheSuccessPrompt)
{
    ChooseImage(ImageBuilder().Payload(PatternBytes(64)));
    receiver->ReplyCommand50WhenComplete(true);
    RunUpdate();

    EXPECT_EQ(user.PromptTexts().back(), LoadText(TextUpdateSucceeded));
    EXPECT_EQ(user.CallsOf(UiCall::Prompt).back().value, PromptFormOkOnly);
    EXPECT_TRUE(user.CallsOf(UiCall::MessageBox).empty());
    EXPECT_EQ(user.ProgressPositions(), (std::vector<unsigned>{100, 0}));
    EXPECT_EQ(receiver->UpdateFinishedCount(), 1u);
    EXPECT_EQ(receiver->Payload(), Bytes(PatternBytes(64)));
}

// Mid-stream, the command reply leaves the stream's state and its open file as they are.
TEST_F(Sequence, CommandReply50MidStreamLeavesStateAndFile)
{
    ChooseImage(ImageBuilder().Payload(PatternBytes(200)));
    BeginUpdate();
    PumpUntil([&] { return Context().UpdateState == StateStreaming; });
    receiver->InjectReport(EmulatedReceiver::CommandReplyReport(50));
    PumpUntil([&] { return Context().StopFlag != 0; });

    EXPECT_EQ(user.PromptTexts().back(), LoadText(TextUpdateSucceeded));
    EXPECT_EQ(Context().UpdateState, StateStreaming);
    EXPECT_TRUE(Context().m_ImageFile);
    EXPECT_EQ(receiver->UpdateFinishedCount(), 1u);
}

TEST_F(Sequence, ImageRequestDuringTheStreamStartsItAnew)
{
    const ImageBuilder first = ImageBuilder().Version(0x64).Payload(PatternBytes(300, 1));
    const ImageBuilder second = ImageBuilder().Version(0x65).BodyLength(9).Payload(PatternBytes(100, 2));
    ChooseImage(first, "first.dat");
    ChooseImage(second, "second.dat");
    BeginUpdate();
    PumpUntil([&] { return Context().m_SentBytes >= 96; });
    const auto progressBefore = user.ProgressPositions().size();

    receiver->InjectReport(EmulatedReceiver::ImageRequestReport());
    PumpUntil([&] { return Context().StopFlag != 0; });

    EXPECT_EQ(user.PromptTexts().size(), 2u);  // both confirmations
    EXPECT_EQ(Context().InfoOffset, second.InfoOffset());
    EXPECT_EQ(Context().m_SentBytes, 100u);
    EXPECT_EQ(receiver->Payload(), second.PayloadBytes());
    EXPECT_EQ(user.CallsOf(UiCall::MessageBox).size(), 1u);
    // One chunk of the first image may still go out on a ready that was under way; from the
    // restart on the bar counts the second image from 0.
    const auto positions = user.ProgressPositions();
    ASSERT_GE(positions.size(), 4u);
    EXPECT_EQ(std::vector<unsigned>(positions.end() - 4, positions.end()), (std::vector<unsigned>{64, 96, 100, 0}));
    EXPECT_LE(positions.size(), progressBefore + 5);
}

struct VersionCase {
    std::uint32_t word;
    const wchar_t* text;
    bool endsTheQuery;
};

class VersionReport : public Sequence, public testing::WithParamInterface<VersionCase> {};

TEST_P(VersionReport, ShowsTheLowHalfAndEndsTheQuery)
{
    receiver->SetVersionWord(GetParam().word);
    SendDataFrame(hid, TransportCode, SubcommandVersionQuery, nullptr, 0);
    PumpAll();

    EXPECT_EQ(user.StatusText(), GetParam().text);
    EXPECT_EQ(Context().LoopSentinel, GetParam().word);
    EXPECT_EQ(Context().LoopSentinel != VersionQueryPending, GetParam().endsTheQuery);
    EXPECT_EQ(Context().StopFlag, 1u);
    EXPECT_EQ(Context().UpdateState, StateIdle);
    EXPECT_EQ(user.Calls().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Words, VersionReport,
                         testing::Values(VersionCase{0x0001007B, L"V1.23", true}, VersionCase{0xFFFFFFFF, L"?", true},
                                         VersionCase{0x5A5A5A5A, L"V231.30", false}),
                         [](const auto& info) { return "Word" + HexName(info.param.word); });

// Reports the dispatcher must leave alone, whatever state it is in.
class IgnoredReply : public Sequence, public testing::WithParamInterface<Bytes> {};

TEST_P(IgnoredReply, ChangesNothing)
{
    Context().StopFlag = 0;
    receiver->InjectReport(EmulatedReceiver::FrameReport(GetParam()));
    PumpAll();

    EXPECT_TRUE(user.Calls().empty());
    for (const auto& frame : receiver->ReceivedFrames())
        EXPECT_EQ(frame[1], PollCommand);
    EXPECT_EQ(Context().StopFlag, 0u);
    EXPECT_EQ(Context().UpdateState, StateIdle);
    EXPECT_EQ(Context().LoopSentinel, VersionQueryPending);
}

INSTANTIATE_TEST_SUITE_P(Frames, IgnoredReply,
                         testing::Values(Bytes{0x01, 0x19, 0x01, 0x00, 0x00},  // image request, byte 0 set
                                         Bytes{0xFF, 0x16, 0x07, 0x00, 0x14, 0, 0, 0, 0, 0, 0},  // ready, byte 0 set
                                         Bytes{0x00, 0x04, 0x07, 0x00, 0x14, 0, 0, 0x7B, 0, 1, 0},
                                         Bytes{0x00, 0x00, 0x01, 0x00, 0x14}, Bytes{0x00, 0x21, 0x01, 0x00, 0x14},
                                         Bytes{0x00, 0xFF, 0x01, 0x00, 0x32},
                                         Bytes{0x00, 0x14, 0x01, 0x00, 0x31},  // command 49 done
                                         Bytes{0x00, 0x16, 0x07, 0x00, 0x13, 0, 0, 0, 0, 0, 0}),
                         [](const auto& info) {
                             std::string name = "Reply";
                             for (const auto byte : info.param)
                                 name += "_" + HexName(byte).substr(2);
                             return name;
                         });  // unknown status

// An update whose receiver is ready before anything has streamed (state 4 since the start):
// the ready status finishes it.
TEST_F(Sequence, ReadyBeforeAnythingStreamedFinishesTheRunningUpdate)
{
    Context().StopFlag = 0;
    receiver->InjectReport(EmulatedReceiver::StatusReport(StatusReady));
    PumpAll();

    EXPECT_EQ(receiver->UpdateFinishedCount(), 1u);
    ASSERT_FALSE(receiver->ReceivedFrames().empty());
    EXPECT_EQ(receiver->ReceivedFrames()[0], (Bytes{0x00, 0x16, 0x01, 0x00, 0x02}));
    EXPECT_EQ(Context().StopFlag, 1u);
    const auto boxes = user.CallsOf(UiCall::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LoadText(TextUpdateSucceeded));
    EXPECT_EQ(user.ProgressPositions(), (std::vector<unsigned>{0}));
}

// The ready that answers the last chunk brings the update-finished frame and the success in
// its own dispatch, before anything else is read: the frame follows the last chunk directly.
// A failure status the receiver sends behind that ready comes when no update runs any more.
TEST_F(Sequence, ReadyAfterTheLastChunkFinishesAtOnce)
{
    const Bytes payload = PatternBytes(64);
    ChooseImage(ImageBuilder().Payload(payload));
    ASSERT_NO_FATAL_FAILURE(BeginUpdate());
    PumpUntil([&] { return receiver->ChunkCount() == 2 && Context().UpdateState == StateIdle; });
    receiver->InjectReport(EmulatedReceiver::StatusReport(StatusFailed));

    ASSERT_TRUE(Pump());  // the ready that answers the last chunk

    const auto frames = receiver->ReceivedFrames();
    ASSERT_GE(frames.size(), 2u);
    Bytes lastChunk = {0x00, 0x16, 0x23, 0x00, 0x00, 0x20, 0x00};
    lastChunk.insert(lastChunk.end(), payload.begin() + 32, payload.end());
    EXPECT_EQ(frames[frames.size() - 2], lastChunk);
    EXPECT_EQ(frames.back(), (Bytes{0x00, 0x16, 0x01, 0x00, 0x02}));
    EXPECT_EQ(user.CallsOf(UiCall::MessageBox).size(), 1u);
    ASSERT_TRUE(engine.LastOutcome());
    EXPECT_EQ(engine.LastOutcome()->ending, UpdateEnding::Succeeded);

    PumpAll();  // the failure status
    EXPECT_EQ(engine.LastOutcome()->ending, UpdateEnding::Succeeded);
    EXPECT_EQ(user.PromptTexts().size(), 1u);  // the confirmation only
}

// Outcome replies that arrive while no update runs (a leftover read by a version worker, or
// a reply after the update's outcome was shown) show nothing and send nothing: one update
// never gets a second outcome, and a success is never shown for an update that did not run.
enum class EarlierUpdate {
    None,
    Succeeded,
    FailedAtTheRecord,  // the receiver answered the firmware information with a failure
};

struct StrayCase {
    const char* name;
    EarlierUpdate earlier;  // how an update that has ended before the reply comes ended
    Bytes report;
};

void PrintTo(const StrayCase& c, std::ostream* os)
{
    *os << c.name;
}

class StrayOutcome : public Sequence, public testing::WithParamInterface<StrayCase> {};

TEST_P(StrayOutcome, IsIgnoredWhileNoUpdateRuns)
{
    if (GetParam().earlier != EarlierUpdate::None) {
        ChooseImage(ImageBuilder().Payload(PatternBytes(64)));
        if (GetParam().earlier == EarlierUpdate::FailedAtTheRecord)
            receiver->FailAtChunk(0, StatusFailure15);
        RunUpdate();
        if (GetParam().earlier == EarlierUpdate::Succeeded)
            ASSERT_EQ(user.CallsOf(UiCall::MessageBox).size(), 1u);
        else
            ASSERT_EQ(user.PromptTexts().back(), LoadText(TextUpdateFailed));
    }
    const auto calls = user.Calls().size();
    const auto finished = receiver->UpdateFinishedCount();
    const auto frames = receiver->ReceivedFrames().size();

    receiver->InjectReport(GetParam().report);
    PumpAll();

    EXPECT_EQ(user.Calls().size(), calls);
    EXPECT_EQ(receiver->UpdateFinishedCount(), finished);
    const auto after = receiver->ReceivedFrames();
    for (auto i = frames; i < after.size(); ++i)
        EXPECT_EQ(after[i][1], PollCommand);
    EXPECT_EQ(Context().StopFlag, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, StrayOutcome,
    testing::Values(
        StrayCase{"ReadyRightAfterStart", EarlierUpdate::None, EmulatedReceiver::StatusReport(StatusReady)},
        StrayCase{"ReadyAfterASuccess", EarlierUpdate::Succeeded, EmulatedReceiver::StatusReport(StatusReady)},
        // The user has been told that the update failed: a ready must not start the stream.
        StrayCase{"ReadyAfterAFailureAtTheRecord", EarlierUpdate::FailedAtTheRecord,
                  EmulatedReceiver::StatusReport(StatusReady)},
        StrayCase{"CommandReply50RightAfterStart", EarlierUpdate::None, EmulatedReceiver::CommandReplyReport(50)},
        StrayCase{"CommandReply50AfterASuccess", EarlierUpdate::Succeeded, EmulatedReceiver::CommandReplyReport(50)},
        StrayCase{"FailureAfterASuccess", EarlierUpdate::Succeeded, EmulatedReceiver::StatusReport(StatusFailed)},
        StrayCase{"FailureRightAfterStart", EarlierUpdate::None, EmulatedReceiver::StatusReport(StatusAborted)}),
    [](const auto& info) { return std::string(info.param.name); });

// After a failure mid-stream the bar keeps its position; the next update moves it only from
// its second chunk on.
TEST_F(Sequence, BarKeepsItsPositionAfterAFailureUntilTheNextSecondChunk)
{
    ChooseImage(ImageBuilder().Payload(PatternBytes(200)), "first.dat");
    receiver->FailAtChunk(3, 0x15);
    RunUpdate();
    ASSERT_EQ(user.ProgressPositions(), (std::vector<unsigned>{32, 48}));
    const auto failedAt = user.Calls().size();

    receiver->FailAtChunk(1000, 0x15);  // out of reach: the next update succeeds
    ChooseImage(ImageBuilder().Payload(PatternBytes(200)), "second.dat");
    std::size_t chunksWhenFirstMoved = 0;
    user.OnCall([&](const UiCall& call) {
        if (call.kind == UiCall::Progress && chunksWhenFirstMoved == 0)
            chunksWhenFirstMoved = receiver->ChunkCount();
    });
    RunUpdate();

    EXPECT_EQ(chunksWhenFirstMoved, 2u);
    const auto calls = user.Calls();
    std::vector<unsigned> second;
    for (auto i = failedAt; i < calls.size(); ++i)
        if (calls[i].kind == UiCall::Progress)
            second.push_back(static_cast<unsigned>(calls[i].value));
    EXPECT_EQ(second, (std::vector<unsigned>{32, 48, 64, 80, 96, 100, 0}));
}

// The update-finished frame after the stream always goes over the HID channel; the other
// frames go with the transport the dispatcher was given.
TEST_F(Sequence, UpdateFinishedAfterTheStreamAlwaysUsesTheHidChannel)
{
    const std::uint8_t ready[11] = {0x00, 0x16, 0x07, 0x00, 0x14};
    const std::uint8_t done50[11] = {0x00, 0x14, 0x01, 0x00, 0x32};
    Context().StopFlag = 0;
    engine.DispatchReply(0x42, ready);
    Context().StopFlag = 0;
    engine.DispatchReply(0x42, done50);
    EXPECT_EQ(receiver->UpdateFinishedCount(), 1u);
    EXPECT_EQ(user.CallsOf(UiCall::MessageBox).size(), 1u);
    EXPECT_EQ(user.PromptTexts(), std::vector<std::wstring>{LoadText(TextUpdateSucceeded)});
}

}  // namespace
