#pragma once
// Lets the user move a window by pressing the left button anywhere on its own surface
// (static texts included) and dragging; a press on any other control never moves it.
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
    // True when position (in the window's coordinates) is on the window's own surface.
    bool OnOwnSurface(const QPoint& position) const;

    QWidget* m_Window;
    bool m_Dragging = false;
    QPoint m_GrabOffset;  // pointer position minus window position at the press
};
