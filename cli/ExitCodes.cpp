#include "cli/ExitCodes.h"

int ExitCodeFor(const UpdateOutcome& outcome, StopReason stop)
{
    switch (outcome.ending) {
    case UpdateEnding::Succeeded:
        return ExitSuccess;
    case UpdateEnding::FileRefused:
        return ExitFileRefused;
    case UpdateEnding::NotConfirmed:
        return ExitNotConfirmed;
    case UpdateEnding::ChannelNotOpened:
    case UpdateEnding::NoDeviceDrive:
        return ExitNoDevice;
    case UpdateEnding::Stopped:
        return stop == StopReason::None ? ExitInterrupted : ExitTerminated;
    default:
        return ExitFailure;
    }
}

int InterruptedExitCode(const CInterrupts& interrupts)
{
    return interrupts.StopRequested() == StopReason::None ? ExitInterrupted : ExitTerminated;
}
