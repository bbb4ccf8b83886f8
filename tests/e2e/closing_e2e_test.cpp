// Closing the window at every point where a worker waits: in the chooser, a prompt, a message
// box, or a read. The window ends and joins every worker, the open dialogs go, and the window
// and its device can then be destroyed.
#include "common/Texts.h"
#include "tests/e2e/EndToEndFixture.h"

#include <QApplication>

#include <functional>

namespace {

class Closing;

struct CloseCase {
    const char* name;
    // Brings the tool to the point of closing: the window has been closed from a modal
    // window, or a worker waits in a read (then the test closes the window).
    void (Closing::*arrange)();
    // The modal window open when the window closed, or the last one answered before a read;
    // null when none was shown.
    SeenModal (*lastModal)();
};

void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

class Closing : public EndToEnd, public testing::WithParamInterface<CloseCase> {
protected:
    ModalScript::Answer CloseWindow()
    {
        return [this](QWidget&) { dialog->close(); };
    }

    // Starts an update whose modal windows get these answers; with the last one closing the
    // window, waits for that.
    void UpdateWith(std::vector<ModalScript::Answer> answers, bool closes = true)
    {
        for (auto& answer : answers)
            modals.Then(std::move(answer));
        ClickUpdate();
        if (closes) {
            ASSERT_TRUE(WaitUntil([&] { return !dialog->isVisible(); }));
        }
    }

public:
    void InTheChooser()
    {
        OpenWithReceiver();
        UpdateWith({CloseWindow()});
    }
    void InTheConfirmation()
    {
        OpenWithReceiver();
        UpdateWith({ModalScript::ChooseFile(image), CloseWindow()});
    }
    void InTheFailurePrompt()
    {
        OpenWithReceiver();
        receiver->FailAtChunk(3, 0x15);
        UpdateWith({ModalScript::ChooseFile(image), ModalScript::PromptOk(), CloseWindow()});
    }
    void InTheSuccessMessage()
    {
        OpenWithReceiver();
        UpdateWith({ModalScript::ChooseFile(image), ModalScript::PromptOk(), CloseWindow()});
    }
    void WhileTheUpdateWorkerReads()
    {
        OpenWithReceiver();
        receiver->PauseAtChunk(2);
        UpdateWith({ModalScript::ChooseFile(image), ModalScript::PromptOk()}, false);
        ASSERT_TRUE(WaitUntil([&] { return receiver->ChunkCount() == 2 && receiver->PollCount() > 0; }));
    }
    void WhileTheVersionWorkerReads()
    {
        receiver = seams.AttachReceiver();
        receiver->SetSilent(true);
        OpenWindow();
        ASSERT_TRUE(WaitUntil([&] { return receiver->PollCount() > 0; }));
        ASSERT_TRUE(dialog->App().WorkersRunning());
    }
    void InTheDriveCopyChooser()
    {
        seams.AttachDriveCopyModel();
        OpenWindow();
        UpdateWith({CloseWindow()});
    }

protected:
    std::filesystem::path image = WriteImage(PatternBytes(500, 6));
};

TEST_P(Closing, EndsEveryWorkerAndLetsTheWindowGo)
{
    ASSERT_NO_FATAL_FAILURE((this->*GetParam().arrange)());
    if (dialog->isVisible())
        dialog->close();

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->App().WorkersRunning());
    EXPECT_TRUE(modals.AllAnswered());
    if (GetParam().lastModal) {
        ASSERT_FALSE(modals.Seen().empty());
        EXPECT_EQ(modals.Seen().back(), GetParam().lastModal());
    } else {
        EXPECT_TRUE(modals.Seen().empty());
    }
    EXPECT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    const std::size_t reports = receiver ? receiver->ReceivedReports().size() : 0;
    dialog.reset();
    if (receiver) {
        EXPECT_EQ(receiver->ReceivedReports().size(), reports);
    }
}

const CloseCase CloseCases[] = {
    {"InTheChooser", &Closing::InTheChooser, Chooser},
    {"InTheConfirmation", &Closing::InTheConfirmation, Confirmation},
    {"InTheFailurePrompt", &Closing::InTheFailurePrompt, [] { return Prompt(TextUpdateFailed); }},
    {"InTheSuccessMessage", &Closing::InTheSuccessMessage, [] { return Message(TextUpdateSucceeded); }},
    {"WhileTheUpdateWorkerReads", &Closing::WhileTheUpdateWorkerReads, Confirmation},
    {"WhileTheVersionWorkerReads", &Closing::WhileTheVersionWorkerReads, nullptr},
    {"InTheDriveCopyChooser", &Closing::InTheDriveCopyChooser, Chooser},
};

INSTANTIATE_TEST_SUITE_P(Points, Closing, testing::ValuesIn(CloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
