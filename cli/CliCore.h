#pragma once
// The core as the window builds it, on the terminal's seams: the device (CHid), the drive
// copy and the update engine with its workers, all reaching the user through one
// IUserInterface. The engine is built last and goes first, joining its workers.
#include "cli/CliSeams.h"
#include "device/DeviceWatcher.h"
#include "device/Hid.h"
#include "drivecopy/DriveCopy.h"
#include "drivecopy/FileCopy.h"
#include "protocol/UpdateEngine.h"

#include <functional>

// The terminal runs one command and ends: it follows no device arrivals or removals, and an
// update whose receiver goes away ends on its own.
class CNoDeviceWatcher : public IDeviceWatcher {
public:
    bool Start() override { return false; }
    void Stop() override {}
    int Descriptor() const override { return -1; }
    void SetEventsWaitingHandler(std::function<void()> /*handler*/) override {}
    std::vector<std::uint32_t> TakeEvents() override { return {}; }
};

class CCliCore {
public:
    CCliCore(const CliSeams& seams, IUserInterface& user);

private:
    CNoDeviceWatcher m_Watcher;
    FlushedFileCopy m_FileCopy;

public:
    CHid Hid;
    CDriveCopy DriveCopy;
    CUpdateEngine Engine;
};
