/*
 * Hands the program its Windows HID bus, USB device list and device watcher, the watcher not yet
 * started.
 */
#include "device/SystemDevices.h"

#include "device/windows/NotificationDeviceWatcher.h"
#include "device/windows/SetupApiUsbDeviceList.h"
#include "device/windows/WinHidBus.h"

SystemDevices MakeSystemDevices()
{
    return {std::make_unique<WinHidBus>(), std::make_unique<SetupApiUsbDeviceList>(),
            std::make_unique<NotificationDeviceWatcher>()};
}
