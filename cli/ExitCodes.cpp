#include "cli/ExitCodes.h"

int ExitCodeFor(const UpdateOutcome& outcome)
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
        return ExitInterrupted;
    default:
        return ExitFailure;
    }
}
