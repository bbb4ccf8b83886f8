// The one place that words an outcome: for every ending, and for the facts that change how it
// is said (which work, where it ended, which reply signalled a success, the staging folder),
// the form the windows use, its text and its caption.
#include "app/OutcomeWording.h"
#include "common/Texts.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct WordingCase {
    const char* name;
    OutcomeReport report;
    MessageForm form;
    TextId text;
};

OutcomeReport Receiver(UpdateEnding ending, UpdateStage stage = UpdateStage::Update)
{
    return OutcomeReport::Receiver({ending}, stage);
}

OutcomeReport DriveCopy(UpdateEnding ending, UpdateStage stage = UpdateStage::Update)
{
    return OutcomeReport::DriveCopy({ending}, stage);
}

const WordingCase WordingCases[] = {
    // A success: the tool's prompt for the reply to the update-finished command, the message box
    // for the ready after the last chunk and for the drive copy.
    {.name = "SuccessByUpdateDoneReply",
     .report = OutcomeReport::ReceiverSuccess(SuccessSignal::UpdateDoneReply),
     .form = MessageForm::Prompt,
     .text = TextUpdateSucceeded},
    {.name = "SuccessByLastChunkReady",
     .report = OutcomeReport::ReceiverSuccess(SuccessSignal::LastChunkReady),
     .form = MessageForm::MessageBox,
     .text = TextUpdateSucceeded},
    {.name = "DriveCopySuccess",
     .report = DriveCopy(UpdateEnding::Succeeded),
     .form = MessageForm::MessageBox,
     .text = TextUpdateSucceeded},
    // The receiver's failures all get the failure prompt.
    {.name = "ReceiverFailed",
     .report = Receiver(UpdateEnding::ReceiverFailed),
     .form = MessageForm::Prompt,
     .text = TextUpdateFailed},
    {.name = "ReceiverAborted",
     .report = Receiver(UpdateEnding::ReceiverAborted),
     .form = MessageForm::Prompt,
     .text = TextUpdateFailed},
    {.name = "ReceiverSilent",
     .report = Receiver(UpdateEnding::ReceiverSilent),
     .form = MessageForm::Prompt,
     .text = TextUpdateFailed},
    {.name = "ReceiverUnplugged",
     .report = Receiver(UpdateEnding::ReceiverUnplugged),
     .form = MessageForm::Prompt,
     .text = TextUpdateFailed},
    {.name = "RequestNotWritten",
     .report = Receiver(UpdateEnding::RequestNotWritten),
     .form = MessageForm::Prompt,
     .text = TextUpdateFailed},
    {.name = "ReportNotWritten",
     .report = Receiver(UpdateEnding::ReportNotWritten),
     .form = MessageForm::Prompt,
     .text = TextUpdateFailed},
    // A refused file: its own message while it is chosen, the failure once the update runs.
    {.name = "FileRefusedWhenChosen",
     .report = Receiver(UpdateEnding::FileRefused, UpdateStage::ImageChoice),
     .form = MessageForm::Prompt,
     .text = TextOpenFileError},
    {.name = "FileRefusedAsTheStreamBegins",
     .report = Receiver(UpdateEnding::FileRefused),
     .form = MessageForm::Prompt,
     .text = TextUpdateFailed},
    {.name = "DriveCopyFileRefused",
     .report = DriveCopy(UpdateEnding::FileRefused, UpdateStage::ImageChoice),
     .form = MessageForm::Prompt,
     .text = TextOpenFileError},
    // A second press: the prompt over the channel, the message box for the drive copy.
    {.name = "UpdateAlreadyRunning",
     .report = Receiver(UpdateEnding::AlreadyRunning),
     .form = MessageForm::Prompt,
     .text = TextUpdateAlreadyRunning},
    {.name = "DriveCopyAlreadyRunning",
     .report = DriveCopy(UpdateEnding::AlreadyRunning),
     .form = MessageForm::MessageBox,
     .text = TextUpdateAlreadyRunning},
    // The drive copy's own endings.
    {.name = "NoDeviceDrive",
     .report = DriveCopy(UpdateEnding::NoDeviceDrive),
     .form = MessageForm::MessageBox,
     .text = TextNoUpdateDrive},
    {.name = "NoStagingFolder",
     .report = DriveCopy(UpdateEnding::StagingFailed),
     .form = MessageForm::MessageBox,
     .text = TextNoStagingFolder},
    {.name = "CopyFailed",
     .report = DriveCopy(UpdateEnding::CopyFailed),
     .form = MessageForm::MessageBox,
     .text = TextDriveCopyFailed},
    // What the windows never show, with the terminal's words for it.
    {.name = "ChannelNotOpened",
     .report = Receiver(UpdateEnding::ChannelNotOpened),
     .form = MessageForm::None,
     .text = TextReceiverCannotBeOpened},
    {.name = "NoFileChosen",
     .report = Receiver(UpdateEnding::NoFileChosen, UpdateStage::ImageChoice),
     .form = MessageForm::None,
     .text = TextUpdateFailed},
    {.name = "NotConfirmed",
     .report = Receiver(UpdateEnding::NotConfirmed, UpdateStage::ImageChoice),
     .form = MessageForm::None,
     .text = TextNotConfirmed},
    {.name = "Stopped",
     .report = Receiver(UpdateEnding::Stopped),
     .form = MessageForm::None,
     .text = TextUpdateStopped},
};

class OutcomeWords : public testing::TestWithParam<WordingCase> {};

TEST_P(OutcomeWords, FormTextAndCaption)
{
    const UserMessage message = OutcomeWording(GetParam().report);
    EXPECT_EQ(message.form, GetParam().form);
    EXPECT_EQ(message.text, LoadText(GetParam().text));
    // Only the message box has a caption, the tool's name.
    EXPECT_EQ(message.caption, GetParam().form == MessageForm::MessageBox ? LoadText(TextAppName) : L"");
}

INSTANTIATE_TEST_SUITE_P(Endings, OutcomeWords, testing::ValuesIn(WordingCases),
                         [](const auto& info) { return CaseName(info.param.name); });

TEST(OutcomeWording, StagingFileNotWrittenNamesTheLastFolderTried)
{
    const std::filesystem::path folder = std::filesystem::path("/var/tmp") / "staging";
    const UserMessage message =
        OutcomeWording(OutcomeReport::DriveCopy({UpdateEnding::StagingFailed}, UpdateStage::Update, folder));
    EXPECT_EQ(message.form, MessageForm::MessageBox);
    EXPECT_EQ(message.text, LoadText(TextStagingFileNotWritten, {folder.wstring()}));
}

TEST(ChooserWording, TheUpdatesNameBoxStartsWithThePatternTheDriveCopysEmpty)
{
    const ImageChooserWords update = ChooserWording(UpdateWork::Receiver);
    const ImageChooserWords driveCopy = ChooserWording(UpdateWork::DriveCopy);
    EXPECT_EQ(update.pattern, L"*.dat");
    EXPECT_EQ(update.initialName, L"*.dat");
    EXPECT_EQ(driveCopy.pattern, L"*.dat");
    EXPECT_EQ(driveCopy.initialName, L"");
    // The filter's description ends with the pattern in parentheses.
    EXPECT_TRUE(update.filterText.ends_with(L"(*.dat)")) << update.filterText;
    EXPECT_EQ(update.filterText, driveCopy.filterText);
}

struct PercentCase {
    std::uint64_t sent;
    std::uint64_t total;
    unsigned percent;
};

class ProgressPercents : public testing::TestWithParam<PercentCase> {};

TEST_P(ProgressPercents, SentOfTotalOnTheBar)
{
    EXPECT_EQ(ProgressPercent(GetParam().sent, GetParam().total), GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(Positions, ProgressPercents,
                         testing::Values(PercentCase{0, 1000, 0}, PercentCase{9, 1000, 0}, PercentCase{10, 1000, 1},
                                         PercentCase{999, 1000, 99}, PercentCase{1000, 1000, 100},
                                         // The last chunk carries bytes from behind the payload.
                                         PercentCase{1024, 1000, 100},
                                         // Large images: no overflow on the way.
                                         PercentCase{0xFFFFFFFFull, 0xFFFFFFFFull, 100},
                                         PercentCase{0x7FFFFFFFull, 0xFFFFFFFFull, 49}));

}  // namespace
