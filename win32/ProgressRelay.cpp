#include "win32/ProgressRelay.h"

#include <utility>

CProgressRelay::CProgressRelay(std::function<bool()> notify)
    : m_Notify(std::move(notify))
{
}

void CProgressRelay::Publish(unsigned position)
{
    const bool changed = m_Latest.exchange(position, std::memory_order_acq_rel) != position;
    if (!changed && !m_Unsent.load(std::memory_order_acquire))
        return;
    if (m_Queued.exchange(true, std::memory_order_acq_rel))
        return;  // the waiting notification will pick this position up
    // The one publisher that holds the queue mark tries; a failure is left for the next one.
    m_Unsent.store(false, std::memory_order_release);
    if (!m_Notify()) {
        m_Unsent.store(true, std::memory_order_release);
        m_Queued.store(false, std::memory_order_release);
    }
}

unsigned CProgressRelay::Take()
{
    // Exchanges, not stores: a store may become visible only after the load of the latest
    // position below, and a publisher that still saw the mark set in between would leave its
    // position to this Take, which had already read the one before. The exchange on m_Queued
    // either comes before the publisher's (which then sees the mark cleared and notifies anew)
    // or after it, reading what the publisher wrote, and with it the position published first.
    m_Queued.exchange(false, std::memory_order_acq_rel);
    m_Unsent.exchange(false, std::memory_order_acq_rel);
    return m_Latest.load(std::memory_order_acquire);
}
