#pragma once
// The window's shutdown blocker on Linux: a logind inhibitor lock asked for on the system bus
// through QtDBus. Each object talks to the bus over a connection of its own, made when an update
// first needs it, to the bus DBUS_SYSTEM_BUS_ADDRESS names then (or the usual one). Without a
// system bus or logind (a container) nothing happens and nothing is said.
#include "app/ShutdownBlocker.h"

#include <QDBusUnixFileDescriptor>
#include <QString>

#include <mutex>

class CQtLogindInhibitor : public IShutdownBlocker {
public:
    CQtLogindInhibitor();
    ~CQtLogindInhibitor() override;
    CQtLogindInhibitor(const CQtLogindInhibitor&) = delete;
    CQtLogindInhibitor& operator=(const CQtLogindInhibitor&) = delete;

    void Block(const std::wstring& who, const std::wstring& why) override;
    void Unblock() override;

private:
    const QString m_ConnectionName;
    std::mutex m_Mutex;
    bool m_Connected = false;  // guarded by m_Mutex
    QDBusUnixFileDescriptor m_Lock;  // guarded by m_Mutex; invalid while none is held
};
