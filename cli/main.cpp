// orvane-update-cli on the machine's own devices and drives.
#include "app/MachineSeams.h"
#include "cli/CommandLine.h"
#include "cli/TerminalShutdownBlocker.h"

#ifdef _WIN32
#include "cli/windows/ConsoleOutput.h"
#include "cli/windows/WideCommandLine.h"
#include "drivecopy/windows/QuietDriveErrors.h"
#else
#include <unistd.h>
#endif

#include <iostream>
#include <memory>
#include <ostream>

namespace {

// errIsTerminal: the progress bar is drawn in place only on a terminal; elsewhere it prints
// plain lines.
int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    IgnoreBrokenPipes();
    CMachineSeams machine;
    const std::unique_ptr<IShutdownBlocker> shutdownBlocker = MakeTerminalShutdownBlocker();
    AppSeams seams = machine.Seams();
    seams.shutdownBlocker = shutdownBlocker.get();
    CInterrupts interrupts;
    const CliStreams streams{std::cin, out, err, errIsTerminal};
    return RunCommandLine(arguments, streams, seams, interrupts, CliOptions{true});
}

}  // namespace

#ifdef _WIN32
// The command line in UTF-16 (-municode), so that any file name arrives whole; the output
// through the console's wide API, or as UTF-8 into a file or a pipe.
int wmain(int argc, wchar_t** argv)
{
    QuietDriveErrorsForTheProcess();
    CConsoleOutput outText(GetStdHandle(STD_OUTPUT_HANDLE));
    CConsoleOutput errText(GetStdHandle(STD_ERROR_HANDLE));
    std::ostream out(&outText);
    std::ostream err(&errText);
    return Run(Utf8Arguments(argc, argv), out, err, errText.IsConsole());
}
#else
int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return Run(arguments, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
}
#endif
