// orvane-update-cli on the machine's own devices and drives.
#include "cli/CommandLine.h"
#include "device/SystemDevices.h"
#include "drivecopy/StagingFile.h"
#include "drivecopy/VolumeList.h"

#ifdef _WIN32
#include <io.h>
#define OrvaneIsTerminal(stream) (_isatty(_fileno(stream)) != 0)
#else
#include <unistd.h>
#define OrvaneIsTerminal(stream) (isatty(fileno(stream)) != 0)
#endif

#include <cstdio>
#include <iostream>

int main(int argc, char** argv)
{
    IgnoreBrokenPipes();
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const SystemDevices devices = MakeSystemDevices();
    CInterrupts interrupts;
    const CliStreams streams{std::cin, std::cout, std::cerr, OrvaneIsTerminal(stderr)};
    const CliSeams seams{*devices.hidBus, *devices.usbDevices, SystemVolumes(), ProgramFolder()};
    return RunCommandLine(arguments, streams, seams, interrupts, CliOptions{true});
}
