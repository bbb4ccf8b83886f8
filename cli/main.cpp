// orvane-update-cli on the machine's own devices and drives (hidapi, libudev, the mounts).
#include "cli/CommandLine.h"
#include "device/linux/HidapiBus.h"
#include "device/linux/UdevUsbDeviceList.h"
#include "drivecopy/StagingFile.h"
#include "drivecopy/VolumeList.h"

#include <unistd.h>

#include <iostream>

int main(int argc, char** argv)
{
    IgnoreBrokenPipes();
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    HidapiBus hidBus;
    UdevUsbDeviceList usbDevices;
    CInterrupts interrupts;
    const CliStreams streams{std::cin, std::cout, std::cerr, isatty(STDERR_FILENO) != 0};
    const CliSeams seams{hidBus, usbDevices, SystemVolumes(), ProgramFolder()};
    return RunCommandLine(arguments, streams, seams, interrupts, CliOptions{true});
}
