#include "tests/support/FakeDeviceWatcher.h"

#include <sys/eventfd.h>
#include <unistd.h>

FakeDeviceWatcher::~FakeDeviceWatcher()
{
    std::lock_guard lock(m_Mutex);
    if (m_Fd >= 0) close(m_Fd);
}

bool FakeDeviceWatcher::Started() const
{
    std::lock_guard lock(m_Mutex);
    return m_Fd >= 0;
}

bool FakeDeviceWatcher::Start()
{
    ++m_StartCount;
    if (m_StartFails) return false;
    std::lock_guard lock(m_Mutex);
    if (m_Fd < 0) m_Fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return m_Fd >= 0;
}

void FakeDeviceWatcher::Stop()
{
    ++m_StopCount;
    std::lock_guard lock(m_Mutex);
    if (m_Fd >= 0) close(m_Fd);
    m_Fd = -1;
    m_Events.clear();
}

int FakeDeviceWatcher::Descriptor() const
{
    std::lock_guard lock(m_Mutex);
    return m_Fd;
}

void FakeDeviceWatcher::Post(const std::vector<std::uint32_t>& events)
{
    std::lock_guard lock(m_Mutex);
    if (m_Fd < 0) return;
    m_Events.insert(m_Events.end(), events.begin(), events.end());
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_Fd, &one, sizeof one);
}

std::vector<std::uint32_t> FakeDeviceWatcher::TakeEvents()
{
    std::lock_guard lock(m_Mutex);
    if (m_Fd >= 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(m_Fd, &count, sizeof count);
    }
    std::vector<std::uint32_t> events;
    events.swap(m_Events);
    return events;
}
