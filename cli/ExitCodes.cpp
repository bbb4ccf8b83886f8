/*
 * Maps typed endings and the stop state to process exit codes, keeping Ctrl-C (130) apart from a
 * stop the system asked for (143).
 */
#include "cli/ExitCodes.h"

int ExitCodeFor(const UpdateOutcome& outcome, StopReason stop)
{
    // Every ending is named: a new one must be given its code here.
    switch (outcome.ending) {
    case UpdateEnding::Succeeded:
        return ExitSuccess;
    case UpdateEnding::FileRefused:
        return ExitFileRefused;
    case UpdateEnding::NotConfirmed:
        return ExitNotConfirmed;
    // A channel that did not open and a missing device drive look the same to a script: code 3.
    case UpdateEnding::ChannelNotOpened:
    case UpdateEnding::NoDeviceDrive:
        return ExitNoDevice;
    case UpdateEnding::Stopped:
        return stop == StopReason::None ? ExitInterrupted : ExitTerminated;
    case UpdateEnding::ReceiverFailed:
    case UpdateEnding::ReceiverAborted:
    case UpdateEnding::ReceiverSilent:
    case UpdateEnding::ReceiverUnplugged:
    case UpdateEnding::RequestNotWritten:
    case UpdateEnding::ReportNotWritten:
    case UpdateEnding::NoFileChosen:
    case UpdateEnding::AlreadyRunning:
    case UpdateEnding::StagingFailed:
    case UpdateEnding::CopyFailed:
        return ExitFailure;
    }
    return ExitFailure;  // not an ending at all
}

// When Ctrl-C was pressed and the system asked for a stop as well, the system's request wins: the
// press count is not looked at here.
int InterruptedExitCode(const CInterrupts& interrupts)
{
    return interrupts.StopRequested() == StopReason::None ? ExitInterrupted : ExitTerminated;
}
