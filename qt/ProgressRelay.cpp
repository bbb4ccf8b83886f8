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

CProgressRelay::CProgressRelay(QProgressBar& bar)
    : m_Bar(&bar)
    , m_NextEvent(std::make_unique<QEvent>(PositionsWaitingEvent()))
    , m_HandOver([this] { return PostWaitingEvent(); }, static_cast<unsigned>(std::max(bar.value(), 0)))
{
}

CProgressRelay::~CProgressRelay() = default;

void CProgressRelay::Publish(unsigned position)
{
    const bool onGuiThread = QThread::currentThread() == thread();
    m_HandOver.Publish(position, !onGuiThread);
    if (onGuiThread)
        ShowWaiting();
    // Otherwise the event on its way shows this position too.
}

void CProgressRelay::Stop()
{
    m_HandOver.Stop();
}

bool CProgressRelay::PostWaitingEvent()
{
    std::unique_ptr<QEvent> post;
    {
        std::lock_guard lock(m_EventMutex);
        post = m_NextEvent ? std::move(m_NextEvent) : std::make_unique<QEvent>(PositionsWaitingEvent());
    }
    QCoreApplication::postEvent(this, post.release());
    return true;
}

bool CProgressRelay::event(QEvent* event)
{
    if (event->type() != PositionsWaitingEvent())
        return QObject::event(event);
    // The next event is made here, before a worker may need it.
    auto next = std::make_unique<QEvent>(PositionsWaitingEvent());
    {
        std::lock_guard lock(m_EventMutex);
        if (m_NextEvent == nullptr)
            m_NextEvent = std::move(next);
    }
    ShowWaiting();
    return true;
}

void CProgressRelay::ShowWaiting()
{
    const CProgressHandOver::Positions positions = m_HandOver.Take();
    if (positions.count == 0 || m_Bar == nullptr)
        return;
    // The bar takes each position in turn (and tells each change), but is painted once for
    // them all, when the GUI thread next paints: setValue would repaint at once for every one.
    m_Bar->setUpdatesEnabled(false);
    for (std::size_t i = 0; i < positions.count; ++i)
        m_Bar->setValue(static_cast<int>(positions.values[i]));
    m_Bar->setUpdatesEnabled(true);  // schedules the one paint
}
