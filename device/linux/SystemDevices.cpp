/*
 * Hands the program its Linux HID bus, USB device list and device watcher, the watcher not yet
 * started.
 */
#include "device/SystemDevices.h"

#include "device/linux/HidapiBus.h"
#include "device/linux/UdevDeviceWatcher.h"
#include "device/linux/UdevUsbDeviceList.h"

SystemDevices MakeSystemDevices()
{
    return {std::make_unique<HidapiBus>(), std::make_unique<UdevUsbDeviceList>(),
            std::make_unique<UdevDeviceWatcher>()};
}
