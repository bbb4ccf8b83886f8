#include "cli/FailureReason.h"

#include "cli/ImageProblemText.h"
#include "cli/ReceiverProblem.h"
#include "cli/Seconds.h"
#include "common/Texts.h"

std::vector<std::wstring> FailureReasonLines(const UpdateOutcome& outcome, const HidFailure& channelFailure,
                                             std::chrono::milliseconds silenceLimit)
{
    // Every ending is named: a new one must be decided on here.
    switch (outcome.ending) {
    case UpdateEnding::ReceiverFailed:
        return {LoadText(TextReasonFailureStatus, {L"0x15"}), LoadText(TextNextAfterFailureStatus)};
    case UpdateEnding::ReceiverAborted:
        return {LoadText(TextReasonFailureStatus, {L"0x18"}), LoadText(TextNextAfterFailureStatus)};
    case UpdateEnding::ReceiverUnplugged:
        return {LoadText(TextReasonUnplugged), LoadText(TextNextAfterLostReceiver)};
    case UpdateEnding::ReceiverSilent:
        return {LoadText(TextReasonSilent, {SecondsText(silenceLimit)}), LoadText(TextNextAfterLostReceiver)};
    case UpdateEnding::RequestNotWritten:
    case UpdateEnding::ReportNotWritten:
        return {LoadText(TextReasonNotWritten, {SystemWords(channelFailure)}), LoadText(TextNextAfterLostReceiver)};
    case UpdateEnding::FileRefused:
        // The file changed after it was checked here; the failure message alone would not say so.
        if (outcome.imageProblem == ImageProblem::None)
            return {};
        return {ImageProblemText(outcome.imageProblem)};
    case UpdateEnding::Succeeded:
    case UpdateEnding::ChannelNotOpened:  // the command names the channel's problem itself
    case UpdateEnding::NoFileChosen:
    case UpdateEnding::NotConfirmed:
    case UpdateEnding::AlreadyRunning:
    case UpdateEnding::NoDeviceDrive:
    case UpdateEnding::StagingFailed:
    case UpdateEnding::CopyFailed:
    case UpdateEnding::Stopped:
        return {};
    }
    return {};
}
