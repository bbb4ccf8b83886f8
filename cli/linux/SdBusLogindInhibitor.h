#pragma once
// The terminal's shutdown blocker on Linux: a logind inhibitor lock asked for on the system bus
// through sd-bus (libsystemd, the systemd project's own D-Bus library, which logind itself
// uses; a small C library that is on every Debian system, beside the libudev the tool already
// uses). Without a system bus or logind (a container) nothing happens and nothing is said.
#include "app/ShutdownBlocker.h"

#include <mutex>

class CSdBusLogindInhibitor : public IShutdownBlocker {
public:
    CSdBusLogindInhibitor() = default;
    ~CSdBusLogindInhibitor() override;
    CSdBusLogindInhibitor(const CSdBusLogindInhibitor&) = delete;
    CSdBusLogindInhibitor& operator=(const CSdBusLogindInhibitor&) = delete;

    void Block(const std::wstring& who, const std::wstring& why) override;
    void Unblock() override;

private:
    std::mutex m_Mutex;
    int m_Lock = -1;  // guarded by m_Mutex; the lock's descriptor, -1 while none is held
};
