#pragma once
// Keys the tool's windows treat the same way.
#include <QKeyEvent>

// Enter or Return, from the main keys or the keypad, without other modifiers.
inline bool IsEnterKey(const QKeyEvent& event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
           && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Alt+F4 closes a window. A window manager usually handles it before the window sees it;
// without one (a bare X server) the window does it itself.
inline bool IsCloseKey(const QKeyEvent& event)
{
    return event.key() == Qt::Key_F4 && event.modifiers() == Qt::AltModifier;
}
