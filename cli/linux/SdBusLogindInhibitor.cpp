/*
 * Holds a logind inhibitor lock as an open file descriptor: Block obtains it over a bus connection
 * opened for that one request, and closing it gives the lock up. A request that fails at any step
 * yields -1, which the rest treats as no lock.
 */
#include "cli/linux/SdBusLogindInhibitor.h"

#include "app/LogindInhibit.h"
#include "cli/TerminalShutdownBlocker.h"
#include "cli/Utf8.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace {

// Asks logind for the lock; the descriptor that holds it, or -1.
int AskForLock(const std::string& who, const std::string& why)
{
    sd_bus* bus = nullptr;
    if (sd_bus_open_system(&bus) < 0)
        return -1;
    sd_bus_set_method_call_timeout(
        bus, static_cast<std::uint64_t>(std::chrono::microseconds(LogindInhibit::CallLimit).count()));
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int lock = -1;
    if (sd_bus_call_method(bus, LogindInhibit::Service, LogindInhibit::Path, LogindInhibit::Interface,
                           LogindInhibit::Method, &error, &reply, "ssss", LogindInhibit::What, who.c_str(), why.c_str(),
                           LogindInhibit::Mode)
        >= 0) {
        // Copied to a descriptor numbered 3 or higher, clear of the standard streams, and closed
        // on exec so that no started program keeps the lock alive.
        int received = -1;
        // The reply owns its descriptor: the lock keeps a copy of its own.
        if (sd_bus_message_read(reply, "h", &received) >= 0)
            lock = fcntl(received, F_DUPFD_CLOEXEC, 3);
    }
    // Releasing the reply closes its own descriptor, so the copy must be made before this.
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(bus);
    return lock;
}

}  // namespace

CSdBusLogindInhibitor::~CSdBusLogindInhibitor()
{
    Unblock();
}

void CSdBusLogindInhibitor::Block(const std::wstring& who, const std::wstring& why)
{
    // Asked for before the mutex is taken, so a slow bus call does not hold up Unblock.
    const int lock = AskForLock(Utf8(who), Utf8(why));
    std::lock_guard guard(m_Mutex);
    if (m_Lock >= 0)
        close(m_Lock);
    m_Lock = lock;
}

void CSdBusLogindInhibitor::Unblock()
{
    std::lock_guard guard(m_Mutex);
    if (m_Lock >= 0)
        close(m_Lock);
    // Makes a repeated call harmless, such as the destructor's after an explicit Unblock.
    m_Lock = -1;
}

std::unique_ptr<IShutdownBlocker> MakeTerminalShutdownBlocker()
{
    return std::make_unique<CSdBusLogindInhibitor>();
}
