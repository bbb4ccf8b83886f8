#pragma once
// Lets the user move a window by pressing the left button anywhere on its own surface
// (or on a child that passes the press on, such as a static text) and dragging.
#include <QObject>
#include <QPoint>

class QWidget;

class CBackgroundDrag : public QObject {
    Q_OBJECT
public:
    // Watches window, a top-level widget, and lives as its child.
    explicit CBackgroundDrag(QWidget* window);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_Window;
    bool m_Dragging = false;
    QPoint m_GrabOffset;  // pointer position minus window position at the press
};
