// orvane-update-cli on the machine's own devices and drives.
#include "cli/CommandLine.h"
#include "device/SystemDevices.h"
#include "drivecopy/StagingFile.h"
#include "drivecopy/VolumeList.h"

#ifdef _WIN32
#include "cli/windows/ConsoleOutput.h"
#include "cli/windows/WideCommandLine.h"
#else
#include <unistd.h>
#endif

#include <iostream>
#include <ostream>

namespace {

// errIsTerminal: the progress bar is drawn in place only on a terminal; elsewhere it prints
// plain lines.
int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    IgnoreBrokenPipes();
    const SystemDevices devices = MakeSystemDevices();
    CInterrupts interrupts;
    const CliStreams streams{std::cin, out, err, errIsTerminal};
    const CliSeams seams{*devices.hidBus, *devices.usbDevices, SystemVolumes(), ProgramFolder()};
    return RunCommandLine(arguments, streams, seams, interrupts, CliOptions{true});
}

}  // namespace

#ifdef _WIN32
// The command line in UTF-16 (-municode), so that any file name arrives whole; the output
// through the console's wide API, or as UTF-8 into a file or a pipe.
int wmain(int argc, wchar_t** argv)
{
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
