#include "qt/ProgressRelay.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressBar>
#include <QThread>

#include <algorithm>

namespace {

QEvent::Type PositionsWaitingEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace

CProgressRelay::CProgressRelay(QProgressBar& bar, unsigned maximum)
    : m_Bar(&bar)
    , m_Maximum(maximum)
    , m_Last(bar.value())
    , m_NextEvent(std::make_unique<QEvent>(PositionsWaitingEvent()))
{
}

CProgressRelay::~CProgressRelay() = default;

void CProgressRelay::Publish(unsigned position)
{
    const int shown = static_cast<int>(std::min(position, m_Maximum));
    const bool onGuiThread = QThread::currentThread() == thread();
    std::unique_ptr<QEvent> post;
    {
        std::lock_guard lock(m_Mutex);
        if (m_Stopped || shown == m_Last)
            return;
        m_Last = shown;
        if (m_WaitingCount < Capacity)
            m_Waiting[m_WaitingCount++] = shown;
        else
            m_Waiting[Capacity - 1] = shown;
        if (!onGuiThread && !m_EventPosted) {
            m_EventPosted = true;
            post = m_NextEvent ? std::move(m_NextEvent) : std::make_unique<QEvent>(PositionsWaitingEvent());
        }
    }
    if (onGuiThread) {
        ShowWaiting();
        return;
    }
    if (post != nullptr)
        QCoreApplication::postEvent(this, post.release());
    // Otherwise the event on its way shows this position too.
}

void CProgressRelay::Stop()
{
    std::lock_guard lock(m_Mutex);
    m_Stopped = true;
    m_WaitingCount = 0;
}

bool CProgressRelay::event(QEvent* event)
{
    if (event->type() != PositionsWaitingEvent())
        return QObject::event(event);
    // The next event is made here, before a worker may need it.
    auto next = std::make_unique<QEvent>(PositionsWaitingEvent());
    {
        std::lock_guard lock(m_Mutex);
        if (m_NextEvent == nullptr)
            m_NextEvent = std::move(next);
        m_EventPosted = false;
    }
    ShowWaiting();
    return true;
}

void CProgressRelay::ShowWaiting()
{
    Positions positions;
    std::size_t count = 0;
    {
        std::lock_guard lock(m_Mutex);
        std::copy_n(m_Waiting.begin(), m_WaitingCount, positions.begin());
        count = m_WaitingCount;
        m_WaitingCount = 0;
    }
    if (count == 0 || m_Bar == nullptr)
        return;
    // The bar takes each position in turn (and tells each change), but is painted once for
    // them all, when the GUI thread next paints: setValue would repaint at once for every one.
    m_Bar->setUpdatesEnabled(false);
    for (std::size_t i = 0; i < count; ++i)
        m_Bar->setValue(positions[i]);
    m_Bar->setUpdatesEnabled(true);  // schedules the one paint
}
