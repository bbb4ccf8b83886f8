#pragma once
// The application: runs the main window and ends when it closes.
#include <QApplication>

// The program's internal name "update" and the project's version (1.0.0.1), as the
// application's name and version.
void SetApplicationIdentity();

class CUpdateApp : public QApplication {
    Q_OBJECT
public:
    CUpdateApp(int& argc, char** argv);

    // Runs the main window modally. Always false: nothing runs after the window closes.
    bool InitInstance();
};
