/*
 * Filters the key presses of the whole application and swallows the unwanted ones aimed at one
 * window, so its controls need no key handling of their own.
 */
#include "qt/MainWindowKeys.h"

#include "qt/WindowKeys.h"

#include <QApplication>
#include <QWidget>

CMainWindowKeys::CMainWindowKeys(QWidget* window)
    : QObject(window)
    , m_Window(window)
{
    qApp->installEventFilter(this);
}

bool CMainWindowKeys::IsIgnoredKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:  // Shift+Tab
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Alt:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_F1:
        return true;
    default:
        return false;
    }
}

bool CMainWindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Qt offers a press to the native window object first; that is no widget, so it passes here.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // A dialog is its own window(), so its Enter and Esc keep working.
    if (static_cast<QWidget*>(watched)->window() != m_Window)
        return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (IsCloseKey(key)) {
        m_Window->close();
        return true;
    }
    return IsIgnoredKey(key.key());
}
