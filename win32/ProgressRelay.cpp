#include "win32/ProgressRelay.h"

#include <utility>

CProgressRelay::CProgressRelay(std::function<bool()> notify)
    : m_Notify(std::move(notify))
{
}

void CProgressRelay::Publish(unsigned position)
{
    if (m_Latest.exchange(position, std::memory_order_acq_rel) == position)
        return;
    if (m_Pending.exchange(true, std::memory_order_acq_rel))
        return;  // the waiting notification will pick this position up
    if (!m_Notify())
        m_Pending.store(false, std::memory_order_release);
}

unsigned CProgressRelay::Take()
{
    m_Pending.store(false, std::memory_order_release);
    return m_Latest.load(std::memory_order_acquire);
}
