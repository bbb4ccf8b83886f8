#pragma once
// The machine's own seams, for every front end's main: the HID bus, the USB device list and
// the device watcher of the system the program was built for, its drives and staging folders,
// and the device table found in the machine's places. They live as long as this
// object.
#include "app/AppSeams.h"
#include "app/DeviceRecording.h"
#include "device/SystemDevices.h"

#include <memory>
#include <string>
#include <vector>

class CMachineSeams {
public:
    // The machine's devices as they are (the terminal front end records and replays through
    // its own options).
    CMachineSeams();
    // With ORVANE_RECORD and ORVANE_REPLAY from the environment (the windows): a recording of
    // the exchange, a replay in place of the devices.
    struct FromEnvironment {};
    explicit CMachineSeams(FromEnvironment);
    ~CMachineSeams();
    CMachineSeams(const CMachineSeams&) = delete;
    CMachineSeams& operator=(const CMachineSeams&) = delete;

    AppSeams Seams();

    // Why the recording to replay cannot be used, or the recording may not replace the file it
    // names (the window then does not start); empty when they can or none was asked for.
    std::wstring StartProblem() const;
    // What the user is told before the window opens, and after it has closed (Finish, once).
    std::vector<std::wstring> StartNotices() const;
    std::vector<std::wstring> Finish();

private:
    AppSeams MachineOnly();

    SystemDevices m_Devices;
    DeviceTableLocations m_TableLocations;
    DeviceTableLoad m_DeviceTable;
    std::unique_ptr<CDeviceRecording> m_Recording;
};
