#pragma once
// The command-line entry point of orvane-update-cli, as main runs it and as the tests run it
// in-process: the arguments (without the program's name), the three standard streams and the
// seams to the machine (a watcher among them is followed only by an update that waits for a
// device to come or go). Returns the exit code.
#include "app/AppSeams.h"
#include "cli/Interrupts.h"

#include <istream>
#include <ostream>
#include <string>
#include <vector>

struct CliStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;  // the progress bar is drawn in place only on a terminal
};

struct CliOptions {
    // Ctrl-C and hang-up handled by the command while it waits for a device (see
    // CScopedInterruptHandlers); without it only interrupts.Raise() counts as Ctrl-C.
    bool takeOverSignals = false;
    // What the devices behind the seams are, for the header of a recording (--record).
    std::string deviceSource = "machine";
};

int RunCommandLine(const std::vector<std::string>& arguments, const CliStreams& streams, const AppSeams& seams,
                   CInterrupts& interrupts, CliOptions options = {});
