#pragma once
// The machine's own seams, for every front end's main: the HID bus, the USB device list and
// the device watcher of the system the program was built for, its drives and the program's
// folder. They live as long as this object.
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
};
