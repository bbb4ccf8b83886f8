// Ctrl-C and Ctrl-Break through the console's control handler.
#include "cli/Interrupts.h"

#include <windows.h>

namespace {

std::atomic<CInterrupts*> g_Interrupts{nullptr};

BOOL WINAPI OnConsoleControl(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;  // closing the console or logging off cannot be refused
    if (CInterrupts* interrupts = g_Interrupts.load())
        interrupts->Raise();
    return TRUE;
}

}  // namespace

CScopedInterruptHandlers::CScopedInterruptHandlers(CInterrupts& interrupts)
{
    g_Interrupts = &interrupts;
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

CScopedInterruptHandlers::~CScopedInterruptHandlers()
{
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    g_Interrupts = nullptr;
}

void IgnoreBrokenPipes()
{
    // A write to a closed pipe fails with an error here; nothing ends the process.
}
