/*
 * Keeps a queue of events and, on Linux, an eventfd that signals them, both guarded by one mutex.
 * Start opens the descriptor, Post fills the queue and signals, and TakeEvents empties both under
 * one lock. Events posted before a successful Start or after Stop are dropped.
 */
#include "tests/support/FakeDeviceWatcher.h"

#ifdef __linux__
#include <sys/eventfd.h>
#include <unistd.h>
#endif

FakeDeviceWatcher::~FakeDeviceWatcher()
{
    std::lock_guard lock(m_Mutex);
    CloseDescriptor();
}

// Callers hold m_Mutex, which is not recursive, so this must not lock it. The reset to -1 makes a
// repeated call harmless and lets a later Start open a new descriptor.
void FakeDeviceWatcher::CloseDescriptor()
{
#ifdef __linux__
    if (m_Fd >= 0)
        close(m_Fd);
#endif
    m_Fd = -1;
}

bool FakeDeviceWatcher::Started() const
{
    std::lock_guard lock(m_Mutex);
    return m_Started;
}

bool FakeDeviceWatcher::Start()
{
    // Counted before the failure check, so failed attempts count too.
    ++m_StartCount;
    if (m_StartFails)
        return false;
    std::lock_guard lock(m_Mutex);
#ifdef __linux__
    if (m_Fd < 0)
        m_Fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_Fd < 0)
        return false;
#endif
    m_Started = true;
    return true;
}

void FakeDeviceWatcher::Stop()
{
    ++m_StopCount;
    std::lock_guard lock(m_Mutex);
    CloseDescriptor();
    m_Started = false;
    m_Events.clear();
}

int FakeDeviceWatcher::Descriptor() const
{
    std::lock_guard lock(m_Mutex);
    return m_Fd;
}

void FakeDeviceWatcher::SetEventsWaitingHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_Mutex);
    m_Handler = std::move(handler);
}

void FakeDeviceWatcher::Post(const std::vector<std::uint32_t>& events)
{
    std::function<void()> handler;
    {
        std::lock_guard lock(m_Mutex);
        if (!m_Started)
            return;
        m_Events.insert(m_Events.end(), events.begin(), events.end());
#ifdef __linux__
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_Fd, &one, sizeof one);
#endif
        handler = m_Handler;
    }
    // Outside the lock: the handler may ask another thread to take the events.
    if (handler)
        handler();
}

std::vector<std::uint32_t> FakeDeviceWatcher::TakeEvents()
{
    std::lock_guard lock(m_Mutex);
#ifdef __linux__
    if (m_Fd >= 0) {
        std::uint64_t count = 0;
        // One read returns the eventfd's whole counter and resets it: after three posts count is
        // 3. With nothing posted, EFD_NONBLOCK makes it return at once instead of hanging with the
        // lock held.
        [[maybe_unused]] const ssize_t read = ::read(m_Fd, &count, sizeof count);
    }
#endif
    std::vector<std::uint32_t> events;
    events.swap(m_Events);
    return events;
}
