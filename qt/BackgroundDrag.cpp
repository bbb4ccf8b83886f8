#include "qt/BackgroundDrag.h"

#include <QLabel>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

CBackgroundDrag::CBackgroundDrag(QWidget* window)
    : QObject(window)
    , m_Window(window)
{
    window->installEventFilter(this);
}

bool CBackgroundDrag::OnOwnSurface(const QPoint& position) const
{
    // A control that ignores a press (the progress bar, for one) passes it up to the window;
    // such a press is the control's, not the window's. Static texts and disabled controls
    // take no presses: those reach the window itself, as on the original platform.
    const QWidget* child = m_Window->childAt(position);
    return child == nullptr || qobject_cast<const QLabel*>(child) != nullptr || !child->isEnabled();
}

bool CBackgroundDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_Window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !OnOwnSurface(mouse->position().toPoint()))
            return false;
        // The window manager moves the window where it can; elsewhere (no window manager,
        // offscreen) the window follows the pointer by hand.
        QWindow* handle = m_Window->windowHandle();
        if (handle != nullptr && handle->startSystemMove())
            return true;
        m_Dragging = true;
        m_GrabOffset = mouse->globalPosition().toPoint() - m_Window->pos();
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_Dragging || !(mouse->buttons() & Qt::LeftButton))
            return false;
        m_Window->move(mouse->globalPosition().toPoint() - m_GrabOffset);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_Dragging || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        m_Dragging = false;
        return true;
    default:
        return false;
    }
}
