#include "cli/DeviceChanges.h"

#include "common/Texts.h"

#include <algorithm>

namespace {

// The signal handler only counts Ctrl-C, so the count is looked at this often while waiting.
constexpr std::chrono::milliseconds InterruptLook{50};
// Without a watcher a device is looked for this often.
constexpr std::chrono::seconds FallbackLook{1};

}  // namespace

CDeviceChanges::CDeviceChanges(IDeviceWatcher* watcher, CTerminalOutput& messages)
    : m_Watcher(watcher)
    , m_Messages(messages)
    , m_NextLook(Clock::now() + FallbackLook)
{
    if (m_Watcher == nullptr)
        return;
    m_Watcher->SetEventsWaitingHandler([this] {
        {
            std::lock_guard lock(m_Mutex);
            m_Waiting = true;
        }
        m_Reported.notify_all();
    });
    m_Following = m_Watcher->Start();
    if (!m_Following)
        m_Watcher->SetEventsWaitingHandler({});
}

CDeviceChanges::~CDeviceChanges()
{
    if (!m_Following)
        return;
    m_Watcher->Stop();
    m_Watcher->SetEventsWaitingHandler({});
}

CDeviceChanges::Wake CDeviceChanges::WaitForChange(std::optional<Clock::time_point> deadline,
                                                   const CInterrupts& interrupts, int pressesBefore)
{
    if (!m_Following && !m_Told) {
        m_Told = true;
        m_Messages.Message(LoadText(TextChangesNotFollowed));
    }
    for (;;) {
        if (interrupts.Count() != pressesBefore)
            return Wake::Interrupted;
        const Clock::time_point now = Clock::now();
        if (!m_Following && now >= m_NextLook) {
            m_NextLook = now + FallbackLook;
            return Wake::Changed;
        }
        if (deadline && now >= *deadline)
            return Wake::TimedOut;

        Clock::time_point wakeAt = now + InterruptLook;
        if (!m_Following)
            wakeAt = std::min(wakeAt, m_NextLook);
        if (deadline)
            wakeAt = std::min(wakeAt, *deadline);
        std::unique_lock lock(m_Mutex);
        if (!m_Reported.wait_until(lock, wakeAt, [this] { return m_Waiting; }))
            continue;
        m_Waiting = false;
        lock.unlock();
        // Taken on this thread, as the window takes them on its own; a batch that stands for
        // no device change (a udev "change" or "bind") wakes nobody.
        if (!m_Watcher->TakeEvents().empty())
            return Wake::Changed;
    }
}
