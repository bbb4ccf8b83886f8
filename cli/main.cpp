// orvane-update-cli on the machine's own devices and drives.
#include "app/MachineSeams.h"
#include "cli/CommandLine.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <iostream>

namespace {
// The progress bar is drawn in place only on a terminal; elsewhere it prints plain lines.
bool StandardErrorIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}
}  // namespace

int main(int argc, char** argv)
{
    IgnoreBrokenPipes();
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    CMachineSeams machine;
    CInterrupts interrupts;
    const CliStreams streams{std::cin, std::cout, std::cerr, StandardErrorIsTerminal()};
    return RunCommandLine(arguments, streams, machine.Seams(), interrupts, CliOptions{true});
}
