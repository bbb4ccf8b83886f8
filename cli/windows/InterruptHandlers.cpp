// Ctrl-C and Ctrl-Break through the console's control handler; closing the console, logoff and
// shutdown through the same handler and through the session's end messages to a hidden window.
#include "cli/Interrupts.h"
#include "cli/TerminalShutdownBlocker.h"
#include "cli/windows/ConsoleControl.h"
#include "cli/windows/SessionEndWindow.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// How long a handler holds the process while the command stops: Windows ends a process a few
// seconds (5 on current versions) after it has told it that the console or the session ends.
constexpr std::chrono::seconds StopAllowance{5};

std::atomic<CInterrupts*> g_Interrupts{nullptr};

std::mutex g_EndMutex;
std::condition_variable g_Ended;
bool g_CommandEnded = false;  // guarded by g_EndMutex
std::unique_ptr<CSessionEndWindow> g_SessionEndWindow;

// Stops the update cleanly and holds the process until the command has said so and ended.
void StopAndHold(StopReason reason)
{
    if (CInterrupts* interrupts = g_Interrupts.load())
        interrupts->RequestStop(reason);
    std::unique_lock lock(g_EndMutex);
    g_Ended.wait_for(lock, StopAllowance, [] { return g_CommandEnded; });
}

}  // namespace

BOOL WINAPI OnConsoleControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (CInterrupts* interrupts = g_Interrupts.load())
            interrupts->Raise();
        return TRUE;
    case CTRL_CLOSE_EVENT:
        StopAndHold(StopReason::ConsoleClosed);
        return TRUE;
    case CTRL_LOGOFF_EVENT:
        StopAndHold(StopReason::LoggingOff);
        return TRUE;
    case CTRL_SHUTDOWN_EVENT:
        StopAndHold(StopReason::ShuttingDown);
        return TRUE;
    default:
        return FALSE;
    }
}

CScopedInterruptHandlers::CScopedInterruptHandlers(CInterrupts& interrupts)
{
    {
        std::lock_guard lock(g_EndMutex);
        g_CommandEnded = false;
    }
    g_Interrupts = &interrupts;
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    g_SessionEndWindow = std::make_unique<CSessionEndWindow>(StopAndHold);
}

CScopedInterruptHandlers::~CScopedInterruptHandlers()
{
    // The command has said how it ended: a handler holding the process lets it go.
    {
        std::lock_guard lock(g_EndMutex);
        g_CommandEnded = true;
    }
    g_Ended.notify_all();
    g_SessionEndWindow.reset();
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    g_Interrupts = nullptr;
}

void IgnoreBrokenPipes()
{
    // A write to a closed pipe fails with an error here; nothing ends the process.
}

std::unique_ptr<IShutdownBlocker> MakeTerminalShutdownBlocker()
{
    return nullptr;
}
