// Updates from the Update button to the last message, through the real window: the file
// chooser, the confirmation, the stream, its outcomes, and a second press while it runs.
#include "common/Texts.h"
#include "protocol/Frames.h"
#include "tests/e2e/EndToEndFixture.h"

#include <QMessageBox>

#include <algorithm>
#include <filesystem>

namespace {

// Descriptors of this process open on path.
int DescriptorsOpenOn(const std::filesystem::path& path)
{
    int open = 0;
    std::error_code error;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable) == target)
            ++open;
    }
    return open;
}

bool IsPoll(const Bytes& frame)
{
    return frame.size() >= 2 && frame[0] == 0x00 && frame[1] == PollCommand;
}

class Update : public EndToEnd {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenWithReceiver());
        QObject::connect(&Progress(), &QProgressBar::valueChanged, &Progress(),
                         [this](int value) { progress.push_back(value); });
    }

    std::vector<int> progress;
    const Bytes payload = PatternBytes(1000, 9);
    const std::filesystem::path image = WriteImage(payload);
};

TEST_F(Update, StreamsTheImageAndReportsSuccess)
{
    modals.Then(ModalScript::ChooseFile(image));
    modals.Then(ModalScript::PromptOk());
    modals.Then([this](QWidget& modal) {
        // While the success message is up the bar stands at its end and the button is off.
        EXPECT_EQ(Progress().value(), 100);
        EXPECT_FALSE(Button().isEnabled());
        EXPECT_EQ(modal.windowTitle(), QStringLiteral("Orvane Update"));
        ModalScript::MessageOk()(modal);
    });
    ClickUpdate();
    ASSERT_TRUE(UpdateEnds());

    EXPECT_EQ(modals.Seen(), (std::vector{Chooser(), Confirmation(), Message(TextUpdateSucceeded)}));
    EXPECT_EQ(receiver->Payload(), payload);
    EXPECT_TRUE(receiver->UpdateDone());
    EXPECT_EQ(receiver->MalformedCount(), 0u);

    // The bar moved through the stream, reached its end and went back to 0.
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](int v) { return v > 0 && v < 100; }));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end() - 1));
    EXPECT_EQ(*std::max_element(progress.begin(), progress.end()), 100);
    EXPECT_EQ(progress.back(), 0);
    EXPECT_EQ(Progress().value(), 0);

    // The button follows the device again, the status line with it.
    EXPECT_TRUE(Button().isEnabled());
    EXPECT_EQ(StatusLine().text(), QStringLiteral("V1.23"));
    EXPECT_EQ(DescriptorsOpenOn(image), 0);
}

struct FailureCase {
    const char* name;
    std::size_t chunk;  // 0: the firmware information is answered with the failure
    std::uint8_t status;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailureMidStream : public Update, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailureMidStream, ShowsTheFailureClosesTheImageAndEnablesTheButton)
{
    receiver->FailAtChunk(GetParam().chunk, GetParam().status);
    modals.Then(ModalScript::ChooseFile(image));
    modals.Then(ModalScript::PromptOk());
    modals.Then(ModalScript::PromptOk());
    ClickUpdate();
    ASSERT_TRUE(UpdateEnds());

    EXPECT_EQ(modals.Seen(), (std::vector{Chooser(), Confirmation(), Prompt(TextUpdateFailed)}));
    EXPECT_EQ(DescriptorsOpenOn(image), 0);
    EXPECT_FALSE(receiver->UpdateDone());
    EXPECT_EQ(receiver->ChunkCount(), GetParam().chunk);
    EXPECT_TRUE(Button().isEnabled());
    EXPECT_EQ(StatusLine().text(), QStringLiteral("V1.23"));
}

INSTANTIATE_TEST_SUITE_P(Statuses, FailureMidStream,
                         testing::Values(FailureCase{"Failed", 5, 0x15}, FailureCase{"Aborted", 12, 0x18},
                                         FailureCase{"AtFirmwareInformation", 0, 0x15}),
                         [](const auto& info) { return std::string(info.param.name); });

// The receiver goes away mid-stream, and the system reports its removal while the failure is
// shown: the update ends with the failure, the worker ends, the button stays off.
TEST_F(Update, ReceiverUnpluggedMidStreamEndsTheUpdateWithTheFailure)
{
    receiver->UnplugAtChunk(4);
    modals.Then(ModalScript::ChooseFile(image));
    modals.Then(ModalScript::PromptOk());
    modals.Then([this](QWidget& modal) {
        seams.watcher.PostHidRemoval();
        ModalScript::PromptOk()(modal);
    });
    ClickUpdate();
    ASSERT_TRUE(UpdateEnds());

    EXPECT_EQ(modals.Seen(), (std::vector{Chooser(), Confirmation(), Prompt(TextUpdateFailed)}));
    EXPECT_TRUE(WaitUntil([&] { return !Button().isEnabled() && StatusLine().text().isEmpty(); }));
    EXPECT_EQ(dialog->App().State().statusText, L"V1.23");
    EXPECT_EQ(DescriptorsOpenOn(image), 0);
}

struct CancelCase {
    const char* name;
    bool fileChosen;  // cancelled at the confirmation rather than at the chooser
};

void PrintTo(const CancelCase& c, std::ostream* os)
{
    *os << c.name;
}

class Cancel : public Update, public testing::WithParamInterface<CancelCase> {};

TEST_P(Cancel, EndsTheUpdateWithoutAMessageAndSendsNothingMore)
{
    if (GetParam().fileChosen) {
        modals.Then(ModalScript::ChooseFile(image));
        modals.Then(ModalScript::PromptCancel());
    } else {
        modals.Then(ModalScript::CancelChooser());
    }
    const std::size_t framesBefore = receiver->ReceivedFrames().size();
    ClickUpdate();
    ASSERT_TRUE(UpdateEnds());

    std::vector<SeenModal> expected{Chooser()};
    if (GetParam().fileChosen)
        expected.push_back(Confirmation());
    EXPECT_EQ(modals.Seen(), expected);

    // The update request, then nothing but the polls of empty reads before the worker ended.
    const auto frames = receiver->ReceivedFrames();
    ASSERT_GT(frames.size(), framesBefore);
    EXPECT_EQ(frames[framesBefore][1], UpdateRequest);
    EXPECT_TRUE(std::all_of(frames.begin() + static_cast<long>(framesBefore) + 1, frames.end(), IsPoll));
    EXPECT_FALSE(receiver->FirmwareInfo().has_value());
    EXPECT_TRUE(Button().isEnabled());
    EXPECT_EQ(DescriptorsOpenOn(image), 0);
}

INSTANTIATE_TEST_SUITE_P(Places, Cancel,
                         testing::Values(CancelCase{"AtTheChooser", false}, CancelCase{"AtTheConfirmation", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// An arrival during the stream enables the button again; a press then is refused and the
// running update completes. The version query that the arrival asked for runs after it.
TEST_F(Update, SecondPressWhileStreamingIsRefused)
{
    receiver->PauseAtChunk(3);
    receiver->SetVersionWord(0x000200CD);
    modals.Then(ModalScript::ChooseFile(image));
    modals.Then(ModalScript::PromptOk());
    ClickUpdate();
    ASSERT_TRUE(WaitUntil([&] { return receiver->ChunkCount() == 3 && modals.AllAnswered(); }));
    ASSERT_FALSE(Button().isEnabled());
    EXPECT_EQ(DescriptorsOpenOn(image), 1);  // the image streams from its open file

    seams.watcher.PostHidArrival();
    ASSERT_TRUE(WaitUntil([&] { return Button().isEnabled(); }));
    modals.Then(ModalScript::PromptOk());
    ClickUpdate();
    ASSERT_TRUE(WaitUntil([&] { return modals.AllAnswered() && modals.Seen().size() == 3; }));
    EXPECT_EQ(modals.Seen().back(), Prompt(TextUpdateAlreadyRunning));
    EXPECT_TRUE(dialog->App().UpdateRunning());

    modals.Then(ModalScript::MessageOk());
    receiver->ResumeReplies();
    ASSERT_TRUE(UpdateEnds());
    EXPECT_EQ(modals.Seen().back(), Message(TextUpdateSucceeded));
    EXPECT_EQ(receiver->Payload(), payload);
    EXPECT_EQ(receiver->UpdateRequestCount(), 1u);
    EXPECT_EQ(receiver->VersionQueryCount(), 2u);
    EXPECT_TRUE(WaitUntil([&] { return StatusLine().text() == QStringLiteral("V2.05"); }));
    EXPECT_EQ(DescriptorsOpenOn(image), 0);
}

}  // namespace
