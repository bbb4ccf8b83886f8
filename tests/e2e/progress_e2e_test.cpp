// The progress bar through whole updates on the real window: the positions it goes through for
// images of several sizes, and closing the window while positions are still on their way to it.
#include "common/Texts.h"
#include "tests/e2e/EndToEndFixture.h"

#include <QApplication>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t Chunk = 32;

// The positions the bar takes, one entry per change, for a payload of `payload` bytes followed
// by `trailer` more in the file: nothing for the first chunk, then sent × 100 / payload after
// each further chunk (up to 100; the last chunk is filled from the trailer), and 0 after the
// success message.
std::vector<int> ExpectedPositions(std::size_t payload, std::size_t trailer)
{
    std::vector<int> positions;
    int bar = 0;
    std::size_t sent = std::min(Chunk, payload + trailer);
    do {
        sent += std::min(Chunk, payload + trailer - sent);
        const int position = static_cast<int>(std::min<std::size_t>(100, sent * 100 / payload));
        if (position != bar)
            positions.push_back(bar = position);
    } while (sent < payload);
    positions.push_back(0);
    return positions;
}

struct SizeCase {
    const char* name;
    std::size_t payload;
    std::size_t trailer;  // bytes after the payload in the file
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgressThroughAnUpdate : public EndToEnd, public testing::WithParamInterface<SizeCase> {};

TEST_P(ProgressThroughAnUpdate, GoesThroughEveryPositionInOrderReaching100BeforeTheSuccessMessage)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithReceiver());
    std::vector<int> seen;
    QObject::connect(&Progress(), &QProgressBar::valueChanged, &Progress(), [&](int value) { seen.push_back(value); });
    const Bytes payload = PatternBytes(GetParam().payload, 3);
    const auto image = seams.root.Write(
        "firmware.dat",
        ImageBuilder().Version(205).Payload(payload).Trailer(PatternBytes(GetParam().trailer, 4)).Bytes());

    std::optional<int> atMessage;
    std::size_t changesAtMessage = 0;
    modals.Then(ModalScript::ChooseFile(image));
    modals.Then(ModalScript::PromptOk());
    modals.Then([&](QWidget& modal) {
        atMessage = Progress().value();
        changesAtMessage = seen.size();
        ModalScript::MessageOk()(modal);
    });
    ClickUpdate();
    ASSERT_TRUE(UpdateEnds());

    EXPECT_EQ(modals.Seen(), (std::vector{Chooser(), Confirmation(), Message(TextUpdateSucceeded)}));
    // The last chunk carries the bytes that follow the payload in the file, as far as it goes.
    const Bytes received = receiver->Payload();
    ASSERT_GE(received.size(), payload.size());
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), received.begin()));
    EXPECT_EQ(seen, ExpectedPositions(GetParam().payload, GetParam().trailer));
    EXPECT_EQ(atMessage, 100);
    EXPECT_EQ(changesAtMessage + 1, seen.size());  // only the return to 0 came after the message
    EXPECT_EQ(Progress().value(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProgressThroughAnUpdate,
                         testing::Values(SizeCase{"OneChunk", 32, 0}, SizeCase{"AThousandBytes", 1000, 0},
                                         SizeCase{"AThousandBytesLastChunkPastTheEnd", 1000, 24},
                                         SizeCase{"SixtyFourKiB", 64 * 1024, 0},
                                         SizeCase{"OddSizeWithATrailer", 4133, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// How the window goes while the stream runs and positions wait for the GUI thread.
enum class Ending { Close, CloseMidStream, DestroyWithoutClose };

struct PendingCase {
    const char* name;
    Ending ending;
};

void PrintTo(const PendingCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClosingWithProgressPending : public EndToEnd, public testing::WithParamInterface<PendingCase> {};

TEST_P(ClosingWithProgressPending, EndsTheWorkerAndDropsThePositions)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithReceiver());
    const auto image = WriteImage(PatternBytes(64 * 1024, 5));
    // Replies are kept back from the first chunk on, while the GUI thread still answers the
    // chooser and the confirmation.
    receiver->PauseAtChunk(1);
    modals.Then(ModalScript::ChooseFile(image));
    modals.Then(ModalScript::PromptOk());
    ClickUpdate();
    ASSERT_TRUE(WaitUntil([&] { return modals.AllAnswered() && receiver->ChunkCount() == 1; }));
    ASSERT_EQ(Progress().value(), 0);

    // From here on the GUI thread takes no event: every position the worker publishes waits.
    const bool midStream = GetParam().ending == Ending::CloseMidStream;
    if (!midStream)
        receiver->PauseAtChunk(700);
    const std::size_t pollsBefore = receiver->PollCount();
    receiver->ResumeReplies();
    if (midStream) {
        ASSERT_TRUE(receiver->WaitFor([](const EmulatedReceiver& r) { return r.ChunkCount() >= 300; }));
    } else {
        // The worker has published the position of chunk 700 once it polls for the held reply.
        ASSERT_TRUE(receiver->WaitFor(
            [&](const EmulatedReceiver& r) { return r.ChunkCount() == 700 && r.PollCount() > pollsBefore; }));
    }
    // The worker went on without the GUI thread: the bar has not moved yet.
    EXPECT_EQ(Progress().value(), 0);

    if (GetParam().ending == Ending::DestroyWithoutClose) {
        dialog.reset();
    } else {
        dialog->close();
        EXPECT_FALSE(dialog->App().WorkersRunning());
        // The event still on its way shows nothing on a closing window.
        QApplication::processEvents();
        EXPECT_EQ(Progress().value(), 0);
        dialog.reset();
    }
    const std::size_t reports = receiver->ReceivedReports().size();
    QApplication::processEvents();
    EXPECT_EQ(receiver->ReceivedReports().size(), reports);
    EXPECT_FALSE(receiver->UpdateDone());
}

INSTANTIATE_TEST_SUITE_P(Endings, ClosingWithProgressPending,
                         testing::Values(PendingCase{"CloseWhileTheWorkerWaits", Ending::Close},
                                         PendingCase{"CloseWhileTheWorkerStreams", Ending::CloseMidStream},
                                         PendingCase{"DestroyWhileTheWorkerWaits", Ending::DestroyWithoutClose}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
