// The answer through the stream: a signal handler has run before the read it interrupts returns.
#include "cli/ConsoleAnswer.h"

ConsoleAnswer ReadConsoleAnswer(std::istream& in, const CInterrupts& interrupts)
{
    const int pressesBefore = interrupts.Count();
    ConsoleAnswer answer;
    const bool read = static_cast<bool>(std::getline(in, answer.line));
    if (interrupts.InterruptedSince(pressesBefore))
        answer.end = ConsoleAnswer::End::Interrupted;
    else
        answer.end = read ? ConsoleAnswer::End::Line : ConsoleAnswer::End::Closed;
    return answer;
}
