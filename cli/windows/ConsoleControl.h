#pragma once
// The console's control handler that CScopedInterruptHandlers installs: Ctrl-C and Ctrl-Break
// count as presses; closing the console, logoff and shutdown request the stop and hold the
// process until the command has ended or Windows' few seconds are up. Tests call it with the
// events that no program can send (the console closing, logoff, shutdown).
#include <windows.h>

BOOL WINAPI OnConsoleControl(DWORD event);
