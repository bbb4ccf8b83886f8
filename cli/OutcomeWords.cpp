/*
 * Turns the outcome of an update into localized sentences for the user and into fixed English
 * names for scripts and logs. The sentences come from the text table or the outcome's wording; the
 * names are literals here, so the user's language does not change them. No state is kept: each
 * answer follows from the arguments. Where the ending alone says too little, the reason is drawn
 * from the image problem or from the channel's failure, so callers have to pass these along with
 * it.
 */
#include "cli/OutcomeWords.h"

#include "app/OutcomeWording.h"
#include "cli/ImageProblemText.h"
#include "cli/ReceiverProblem.h"
#include "common/Texts.h"

std::wstring OutcomeText(const UpdateOutcome& outcome, UpdateWork work)
{
    // Afterwards only the outcome is known: a file that could not be opened was refused as it
    // was chosen (its own message), any other refusal as the stream began (the failure).
    const UpdateStage stage =
        outcome.imageProblem == ImageProblem::CannotOpen ? UpdateStage::ImageChoice : UpdateStage::Update;
    // The kind of work only picks which report is built; both kinds get the same stage, and the
    // wording is taken from the report alone.
    const OutcomeReport report = work == UpdateWork::DriveCopy ? OutcomeReport::DriveCopy(outcome, stage)
                                                               : OutcomeReport::Receiver(outcome, stage);
    return OutcomeWording(report).text;
}

std::wstring FailureReason(const UpdateOutcome& outcome, const HidFailure& channelFailure)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point at
    // an ending added later. Until it has a case here, such an ending gets the general reason
    // after the switch.
    switch (outcome.ending) {
    // An empty string means there is no reason to add, so a caller can test for it before printing
    // one.
    case UpdateEnding::Succeeded:
    case UpdateEnding::AlreadyRunning:
    case UpdateEnding::NoDeviceDrive:
    case UpdateEnding::StagingFailed:
    case UpdateEnding::CopyFailed:
        return {};
    case UpdateEnding::ReceiverFailed:
        return LoadText(TextReasonReceiverFailed);
    case UpdateEnding::ReceiverAborted:
        return LoadText(TextReasonReceiverAborted);
    case UpdateEnding::ReceiverSilent:
        return LoadText(TextReasonReceiverSilent);
    case UpdateEnding::ReceiverUnplugged:
        return LoadText(TextReasonReceiverUnplugged);
    case UpdateEnding::RequestNotWritten:
        return LoadText(TextReasonRequestNotWritten);
    case UpdateEnding::ReportNotWritten:
        // The channel's failure is used here as well as for a channel that did not open: the
        // system's words fill the placeholder in the text, or "?" when the failure carries none.
        return LoadText(TextReasonReportNotWritten, {SystemWords(channelFailure)});
    case UpdateEnding::ChannelNotOpened:
        // The message says it cannot be opened; the reason is the fix, or the system's words.
        if (channelFailure.kind == HidFailureKind::PermissionDenied)
            return ReceiverProblemText(channelFailure);
        return SystemWords(channelFailure);
    case UpdateEnding::FileRefused:
        // This ending relies on imageProblem being set in the outcome; the ending itself does not
        // tell why the file was refused.
        return ImageProblemText(outcome.imageProblem);
    case UpdateEnding::NotConfirmed:
        return LoadText(TextReasonImageChanged);
    case UpdateEnding::Stopped:
        return LoadText(TextReasonStopped);
    case UpdateEnding::NoFileChosen:
        return LoadText(TextReasonOther);
    }
    return LoadText(TextReasonOther);
}

std::string OutcomeName(const UpdateOutcome& outcome)
{
    // Success is asked first, then a stop is told apart; whatever is left counts as "failed",
    // including endings where no update began, such as NoFileChosen.
    if (outcome.Succeeded())
        return "succeeded";
    return outcome.ending == UpdateEnding::Stopped ? "stopped" : "failed";
}

std::string EndingName(UpdateEnding ending)
{
    // Scripts may compare these strings, so an existing name should stay as it is even when its
    // enumerator is renamed.
    switch (ending) {
    case UpdateEnding::Succeeded:
        return "succeeded";
    case UpdateEnding::ReceiverFailed:
        return "receiver-failed";
    case UpdateEnding::ReceiverAborted:
        return "receiver-aborted";
    case UpdateEnding::ReceiverSilent:
        return "receiver-silent";
    case UpdateEnding::ReceiverUnplugged:
        return "receiver-unplugged";
    case UpdateEnding::RequestNotWritten:
        return "request-not-written";
    case UpdateEnding::ReportNotWritten:
        return "report-not-written";
    case UpdateEnding::ChannelNotOpened:
        return "channel-not-opened";
    case UpdateEnding::NoFileChosen:
        return "no-file-chosen";
    case UpdateEnding::FileRefused:
        return "file-refused";
    case UpdateEnding::NotConfirmed:
        return "not-confirmed";
    case UpdateEnding::AlreadyRunning:
        return "already-running";
    case UpdateEnding::NoDeviceDrive:
        return "no-device-drive";
    case UpdateEnding::StagingFailed:
        return "staging-failed";
    case UpdateEnding::CopyFailed:
        return "copy-failed";
    case UpdateEnding::Stopped:
        return "stopped";
    }
    return "failed";
}
