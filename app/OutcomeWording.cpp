#include "app/OutcomeWording.h"

#include "app/FrontEnd.h"
#include "common/DatImage.h"
#include "common/Texts.h"
#include "common/WidePath.h"

#include <algorithm>

namespace {

UserMessage Prompt(TextId id)
{
    return {MessageForm::Prompt, LoadText(id), {}};
}

UserMessage Boxed(std::wstring text)
{
    return {MessageForm::MessageBox, std::move(text), LoadText(TextAppName)};
}

// What the windows never show, in the terminal's words.
UserMessage Unshown(TextId id)
{
    return {MessageForm::None, LoadText(id), {}};
}

}  // namespace

UserMessage OutcomeWording(const OutcomeReport& report)
{
    const bool driveCopy = report.work == UpdateWork::DriveCopy;
    // Every ending is named: a new one must be decided on here.
    switch (report.outcome.ending) {
    case UpdateEnding::Succeeded:
        // The receiver's reply to the update-finished command gets the tool's prompt; the ready
        // after the last chunk, and the drive copy, the message box.
        if (!driveCopy && report.success == SuccessSignal::UpdateDoneReply)
            return Prompt(TextUpdateSucceeded);
        return Boxed(LoadText(TextUpdateSucceeded));
    case UpdateEnding::ReceiverFailed:
    case UpdateEnding::ReceiverAborted:
    case UpdateEnding::ReceiverSilent:
    case UpdateEnding::ReceiverUnplugged:
    case UpdateEnding::RequestNotWritten:
    case UpdateEnding::ReportNotWritten:
        return Prompt(TextUpdateFailed);
    case UpdateEnding::FileRefused:
        // A file refused as it is chosen gets its own message; one that fails the check as the
        // stream starts, or runs out while it streams, fails the update.
        return Prompt(report.stage == UpdateStage::ImageChoice ? TextOpenFileError : TextUpdateFailed);
    case UpdateEnding::AlreadyRunning:
        if (driveCopy)
            return Boxed(LoadText(TextUpdateAlreadyRunning));
        return Prompt(TextUpdateAlreadyRunning);
    case UpdateEnding::NoDeviceDrive:
        return Boxed(LoadText(TextNoUpdateDrive));
    case UpdateEnding::StagingFailed:
        if (report.stagingTried.empty())
            return Boxed(LoadText(TextNoStagingFolder));
        return Boxed(LoadText(TextStagingFileNotWritten, {WideFromPath(report.stagingTried).value_or(L"?")}));
    case UpdateEnding::CopyFailed:
        return Boxed(LoadText(TextDriveCopyFailed));
    case UpdateEnding::ChannelNotOpened:
        return Unshown(TextReceiverCannotBeOpened);
    case UpdateEnding::NoFileChosen:
        return Unshown(TextUpdateFailed);
    case UpdateEnding::NotConfirmed:
        return Unshown(TextNotConfirmed);
    case UpdateEnding::Stopped:
        return Unshown(TextUpdateStopped);
    }
    return Unshown(TextUpdateFailed);  // not an ending at all
}

ImageChooserWords ChooserWording(UpdateWork work)
{
    // The update's chooser starts with "*.dat" as its file name, the drive copy's with none.
    return {ImageFileFilterText(), ImageFilePattern, work == UpdateWork::Receiver ? ImageFilePattern : L""};
}

unsigned ProgressPercent(std::uint64_t sentBytes, std::uint64_t totalBytes)
{
    const std::uint64_t percent = totalBytes == 0 ? ProgressMaximum : sentBytes * ProgressMaximum / totalBytes;
    return static_cast<unsigned>(std::min<std::uint64_t>(percent, ProgressMaximum));
}
