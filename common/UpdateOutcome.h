#pragma once
// How an update over HID or a drive copy ended, as the engine and the drive copy report it.
// Front ends act on it (an exit code, a test's expectation) without reading any text: what the
// user was shown is the engine's business, why it ended is here.
#include "common/DatImage.h"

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
