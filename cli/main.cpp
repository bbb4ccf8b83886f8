// orvane-update-cli on the machine's own devices and drives.
#include "cli/CommandLine.h"
#include "drivecopy/StagingFile.h"
#include "drivecopy/VolumeList.h"

#ifdef _WIN32
#include "cli/windows/ConsoleArguments.h"
#include "device/windows/SetupApiHidBus.h"
#include "device/windows/SetupApiUsbDeviceList.h"
#include <io.h>
#define ORVANE_ISATTY(fd) _isatty(fd)
#else
#include "device/linux/HidapiBus.h"
#include "device/linux/UdevUsbDeviceList.h"
#include <unistd.h>
#define ORVANE_ISATTY(fd) isatty(fd)
#endif

#include <iostream>

int main(int argc, char** argv)
{
    IgnoreBrokenPipes();
#ifdef _WIN32
    const std::vector<std::string> arguments = ConsoleArguments();
    HidBus hidBus;
    UsbDeviceList usbDevices;
#else
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    HidapiBus hidBus;
    UdevUsbDeviceList usbDevices;
#endif
    CInterrupts interrupts;
    const CliStreams streams{std::cin, std::cout, std::cerr, ORVANE_ISATTY(2) != 0};
    const CliSeams seams{hidBus, usbDevices, SystemVolumes(), ProgramFolder()};
    return RunCommandLine(arguments, streams, seams, interrupts, CliOptions{true});
}
