#pragma once
// Reading the answer to a question on the terminal, with Ctrl-C and the system's stop request
// (CInterrupts) taken into account.
#include "cli/Interrupts.h"

#include <istream>
#include <string>

struct ConsoleAnswer {
    enum class End {
        Line,  // a line was typed (line holds it, UTF-8, without its line end)
        Closed,  // the input ended before a line
        Interrupted,  // Ctrl-C, or the system asked the program to end
    };
    End end = End::Closed;
    std::string line;
};

// One line from in: UTF-8 from a pipe or a file. On Windows, the process's own standard input
// on a console is read through the console's wide API, so what is typed arrives whole whatever
// the console's code page (CP936 on a Chinese Windows). A read that ends without a line gives
// Ctrl-C's handler a moment before the end counts as closed input.
ConsoleAnswer ReadConsoleAnswer(std::istream& in, const CInterrupts& interrupts);

// How long a read that ended waits for Ctrl-C's handler to be heard.
constexpr std::chrono::milliseconds InterruptHandlerMoment{250};
