/*
 * Publish clamps each position and queues it if it changed, Take empties the queue in one batch,
 * and Stop turns later publications into no-ops, all under one mutex.
 */
#include "app/ProgressHandOver.h"

#include "app/FrontEnd.h"

#include <algorithm>
#include <utility>

CProgressHandOver::CProgressHandOver(std::function<bool()> notify, unsigned shown)
    : m_Notify(std::move(notify))
    , m_Last(std::min(shown, ProgressMaximum))
{
}

void CProgressHandOver::Publish(unsigned position, bool notify)
{
    const unsigned shown = std::min(position, ProgressMaximum);
    std::lock_guard lock(m_Mutex);
    if (m_Stopped)
        return;
    if (shown != m_Last) {
        m_Last = shown;
        if (m_Waiting.count < Capacity)
            m_Waiting.values[m_Waiting.count++] = shown;
        else
            m_Waiting.values[Capacity - 1] = shown;
    }
    // Also for an unchanged position: one whose notification could not be queued waits still.
    if (!notify || m_Queued || m_Waiting.count == 0)
        return;
    // Runs with m_Mutex held, so the callback must not call back into this object: the mutex is
    // not recursive. A false result leaves m_Queued clear, and the next Publish asks again.
    m_Queued = m_Notify();
}

CProgressHandOver::Positions CProgressHandOver::Take()
{
    std::lock_guard lock(m_Mutex);
    Positions taken = m_Waiting;
    m_Waiting.count = 0;
    m_Queued = false;
    return taken;
}

bool CProgressHandOver::Pending() const
{
    std::lock_guard lock(m_Mutex);
    return m_Waiting.count > 0;
}

void CProgressHandOver::Stop()
{
    std::lock_guard lock(m_Mutex);
    m_Stopped = true;
    m_Waiting.count = 0;
}
