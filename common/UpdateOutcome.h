#pragma once
// How an update over HID or a drive copy ended, as the engine and the drive copy report it.
// Front ends act on it (an exit code, a test's expectation) without reading any text: why it
// ended is here, what the user is told of it the application decides (OutcomeWording).
#include "common/DatImage.h"

#include <filesystem>
#include <utility>

enum class UpdateEnding {
    Succeeded,
    // The receiver said so.
    ReceiverFailed,  // failure status 0x15
    ReceiverAborted,  // failure status 0x18
    // The receiver stopped answering.
    ReceiverSilent,  // attached, but no reply within the silence limit
    ReceiverUnplugged,  // the channel was lost during the update
    RequestNotWritten,  // the UpdateRequest could not be written
    ReportNotWritten,  // a report of the stream (a chunk, the firmware information) could not be written
    ChannelNotOpened,  // the Update button could not open the receiver's channel
    // The user or the file.
    NoFileChosen,  // the file chooser was cancelled
    FileRefused,  // the file cannot be opened or does not pass the image check (see imageProblem)
    NotConfirmed,  // the version confirmation was not answered OK
    // The drive copy.
    AlreadyRunning,  // another drive copy is at work
    NoDeviceDrive,  // no drive of 104 KiB
    StagingFailed,  // no staging folder takes the staging file "1.dat"
    CopyFailed,  // the copy onto the drive failed or did not read back whole
    // Neither: the tool was closed (or the terminal interrupted) while the update ran.
    Stopped,
};

struct [[nodiscard]] UpdateOutcome {
    UpdateEnding ending = UpdateEnding::Stopped;
    // Why the file was refused (FileRefused only): CannotOpen for a file that cannot be read,
    // otherwise the image check's reason.
    ImageProblem imageProblem = ImageProblem::None;

    bool Succeeded() const { return ending == UpdateEnding::Succeeded; }
    bool operator==(const UpdateOutcome&) const = default;
};

// Which work an outcome ends: the update over the receiver's channel, or the drive copy.
enum class UpdateWork { Receiver, DriveCopy };

// Where the work was when it ended: choosing the image (the file chosen, read and its version
// confirmed, before anything reached the device), or past that.
enum class UpdateStage { ImageChoice, Update };

// How the receiver said the update was done: by replying to the update-finished command, or by
// the ready status that follows the last chunk.
enum class SuccessSignal { UpdateDoneReply, LastChunkReady };

// What the user is told of when an update or a drive copy ends, or a press is refused: the
// outcome and the facts that decide how it is said.
struct OutcomeReport {
    UpdateOutcome outcome;
    UpdateWork work = UpdateWork::Receiver;
    UpdateStage stage = UpdateStage::Update;
    SuccessSignal success = SuccessSignal::UpdateDoneReply;  // a success over the channel
    // A staging file that no folder took (StagingFailed): the last folder tried, empty when
    // there was none to try.
    std::filesystem::path stagingTried;

    static OutcomeReport Receiver(UpdateOutcome outcome, UpdateStage stage = UpdateStage::Update)
    {
        return {outcome, UpdateWork::Receiver, stage, SuccessSignal::UpdateDoneReply, {}};
    }
    static OutcomeReport ReceiverSuccess(SuccessSignal signal)
    {
        return {{UpdateEnding::Succeeded}, UpdateWork::Receiver, UpdateStage::Update, signal, {}};
    }
    static OutcomeReport DriveCopy(UpdateOutcome outcome, UpdateStage stage = UpdateStage::Update,
                                   std::filesystem::path stagingTried = {})
    {
        return {outcome, UpdateWork::DriveCopy, stage, SuccessSignal::UpdateDoneReply, std::move(stagingTried)};
    }

    bool operator==(const OutcomeReport&) const = default;
};
