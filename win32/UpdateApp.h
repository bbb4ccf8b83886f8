#pragma once
// The application: runs the main window modally on the system's own devices and drives, and
// ends when it closes.
#include <windows.h>

class CUpdateApp {
public:
    CUpdateApp() = default;

    // Registers the common controls the window uses, runs the main window and returns FALSE:
    // the application has no message loop of its own after the window.
    BOOL InitInstance();
};

// The one application object.
extern CUpdateApp theApp;
