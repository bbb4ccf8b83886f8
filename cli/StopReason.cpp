/*
 * Gives the user one localized message for the way the system asked the command to end, and stays
 * silent when there was no such request.
 */
#include "cli/StopReason.h"

#include "common/Texts.h"

void TellStopReason(CTerminalOutput& messages, const CInterrupts& interrupts)
{
    // A reason added without a case here would pass without a message.
    switch (interrupts.StopRequested()) {
    case StopReason::None:
        return;
    case StopReason::Terminated:
        messages.Message(LoadText(TextStopTerminated));
        return;
    case StopReason::ConsoleClosed:
        messages.Message(LoadText(TextStopConsoleClosed));
        return;
    case StopReason::LoggingOff:
        messages.Message(LoadText(TextStopLoggingOff));
        return;
    case StopReason::ShuttingDown:
        messages.Message(LoadText(TextStopShuttingDown));
        return;
    }
}
