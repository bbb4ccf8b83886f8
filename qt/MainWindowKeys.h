#pragma once
// The main window's keyboard rule: Enter, Esc, Tab, Alt, the arrow keys and F1 do nothing
// anywhere in the window (no closing, no focus moves, no default button, no help), and
// Alt+F4 closes it. It looks at key presses before any control of the window does.
#include <QObject>

class QWidget;

class CMainWindowKeys : public QObject {
    Q_OBJECT
public:
    // Lives as a child of window and watches the whole application's key presses, so
    // controls added to the window later follow the rule too.
    explicit CMainWindowKeys(QWidget* window);

    bool eventFilter(QObject* watched, QEvent* event) override;

    static bool IsIgnoredKey(int key);

private:
    QWidget* m_Window;
};
