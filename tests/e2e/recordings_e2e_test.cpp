// Every recording in tests/recordings/ replayed through the real window, as ORVANE_REPLAY
// starts it: a version query shows the recorded version; an update, driven through the
// chooser and the confirmation, ends as it did when it was recorded, with the same written
// reports (a drive copy: the recorded drives and the recorded result, no drive written). The
// window's own version query and polls are taken wherever they come.
#include "app/DeviceRecording.h"
#include "common/Texts.h"
#include "tests/e2e/EndToEndFixture.h"
#include "tests/support/Recordings.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

namespace fs = std::filesystem;

class ReplayedRecording : public EndToEnd {
protected:
    void OpenOnReplay(const fs::path& file)
    {
        dialog.reset();
        DeviceRecordingOptions options;
        options.replay = file;
        AppSeams devices = seams.Seams();
        devices.replySilenceLimit = std::chrono::milliseconds(600);  // as the recordings were taken
        replay = std::make_unique<CDeviceRecording>(devices, options);
        ASSERT_EQ(replay->Problem(), L"");
        dialog = std::make_unique<CUpdateDlg>(replay->Seams());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    void TearDown() override
    {
        dialog.reset();  // before the replay it uses
        replay.reset();
        EndToEnd::TearDown();
    }

    // Whatever the replayed update asks: the chooser gets the image beside the recording, the
    // confirmation and the outcome are answered OK. A receiver that never asks for the image
    // leaves some unused; they answer the next recording's the same way.
    void AnswerEverything(const fs::path& image)
    {
        m_Image = image;
        for (int i = 0; i < 3; ++i)
            modals.Then([this](QWidget& modal) {
                if (qobject_cast<QFileDialog*>(&modal) != nullptr)
                    ModalScript::ChooseFile(m_Image)(modal);
                else if (qobject_cast<QMessageBox*>(&modal) != nullptr)
                    ModalScript::MessageOk()(modal);
                else
                    ModalScript::PromptOk()(modal);
            });
    }

    std::unique_ptr<CDeviceRecording> replay;

private:
    fs::path m_Image;
};

TEST_F(ReplayedRecording, EveryRecordingEndsAsRecordedWithTheSameWrittenReports)
{
    const auto files = RecordingsIn(RecordingsFolder());
    ASSERT_GE(files.size(), 5u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const RecordedExchange recorded = LoadRecording(file);
        const nlohmann::json& arguments = recorded.header["command"];
        const std::string command = arguments.empty() ? std::string() : arguments[0].get<std::string>();
        ASSERT_NO_FATAL_FAILURE(OpenOnReplay(file));
        ASSERT_TRUE(WaitUntil([&] { return Button().isEnabled(); }));

        if (command == "version") {
            std::string version = recorded.end.value("output", "");
            while (!version.empty() && version.back() == '\n')
                version.pop_back();
            EXPECT_TRUE(WaitUntil([&] { return StatusLine().text() == QString::fromStdString(version); }))
                << StatusLine().text().toStdString();
        } else {
            ASSERT_EQ(command, "update");
            const std::size_t seenBefore = modals.Seen().size();
            AnswerEverything(fs::path(file).replace_extension(".dat"));
            ClickUpdate();
            // The version query may still be asking: a recording of the terminal's update holds
            // no answer to it. The outcome's message has been answered once the update has ended.
            ASSERT_TRUE(WaitUntil([&] { return !dialog->App().UpdateRunning() && dialog->App().LastOutcome(); }));

            const bool succeeded = recorded.end["exitCode"] == 0;
            const bool driveCopy = !recorded.driveCopies.empty();
            ASSERT_TRUE(dialog->App().LastOutcome());
            EXPECT_EQ(dialog->App().LastOutcome()->ending == UpdateEnding::Succeeded, succeeded);
            ASSERT_GT(modals.Seen().size(), seenBefore);
            const SeenModal failed = driveCopy ? Message(TextDriveCopyFailed) : Prompt(TextUpdateFailed);
            EXPECT_EQ(modals.Seen().back(), succeeded ? Message(TextUpdateSucceeded) : failed);
        }
        dialog.reset();  // ends every worker, the version query that goes on asking too
        EXPECT_FALSE(replay->Replay()->Mismatch().has_value());
        if (replay->ReplayDrives() != nullptr)
            EXPECT_FALSE(replay->ReplayDrives()->Mismatch().has_value());
        EXPECT_FALSE(fs::exists(seams.drive / "1.dat")) << "the machine's drive written";
        EXPECT_EQ(ExchangedWrites(replay->Replay()->Written()), ExchangedWrites(recorded));
    }
}

}  // namespace
