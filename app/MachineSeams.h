#pragma once
// The machine's own seams, for every front end's main: the HID bus, the USB device list and
// the device watcher of the system the program was built for, its drives and the program's
// folder, and the device table found in the machine's places. They live as long as this
// object.
#include "app/AppSeams.h"
#include "device/SystemDevices.h"

class CMachineSeams {
public:
    CMachineSeams();
    CMachineSeams(const CMachineSeams&) = delete;
    CMachineSeams& operator=(const CMachineSeams&) = delete;

    AppSeams Seams();

private:
    SystemDevices m_Devices;
    DeviceTableLocations m_TableLocations;
    DeviceTableLoad m_DeviceTable;
};
