#pragma once
// A private D-Bus bus in place of the system bus, for the logind inhibitor lock: its own
// dbus-daemon, and on it, when asked for, logind's stand-in (python3-dbusmock's logind
// template), which hands out inhibitor locks and lists the ones still held.
// DBUS_SYSTEM_BUS_ADDRESS names the bus while the object lives; both are ended afterwards.
#include "tests/support/ScopedEnvironment.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

struct InhibitorLock {
    std::string what;
    std::string who;
    std::string why;
    std::string mode;

    bool operator==(const InhibitorLock&) const = default;
};

class PrivateSystemBus {
public:
    enum class Logind { Present, Absent };
    explicit PrivateSystemBus(Logind logind = Logind::Present);
    ~PrivateSystemBus();
    PrivateSystemBus(const PrivateSystemBus&) = delete;
    PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;

    // Why the bus or its logind could not be started (a package is missing); empty when it runs.
    const std::string& Problem() const { return m_Problem; }

    // The locks logind holds now, as its ListInhibitors gives them; nothing when it cannot be
    // asked.
    std::optional<std::vector<InhibitorLock>> Inhibitors() const;

private:
    void Start(Logind logind);

    std::string m_Problem;
    pid_t m_Daemon = -1;
    pid_t m_Logind = -1;
    ScopedEnvironment m_Address{"DBUS_SYSTEM_BUS_ADDRESS", nullptr};
};
