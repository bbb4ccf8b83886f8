// Ctrl-C, SIGTERM and hang-up through POSIX signals.
#include "cli/Interrupts.h"

#include <csignal>

namespace {

std::atomic<CInterrupts*> g_Interrupts{nullptr};
struct sigaction g_PreviousInt;
struct sigaction g_PreviousTerm;
struct sigaction g_PreviousHup;

void OnInterrupt(int)
{
    if (CInterrupts* interrupts = g_Interrupts.load())
        interrupts->Raise();
}

void OnTerminate(int)
{
    if (CInterrupts* interrupts = g_Interrupts.load())
        interrupts->RequestStop(StopReason::Terminated);
}

struct sigaction Handler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read of the terminal that a signal interrupts returns, so a question on
    // the terminal can be left with Ctrl-C (or ended by SIGTERM).
    action.sa_flags = 0;
    return action;
}

}  // namespace

CScopedInterruptHandlers::CScopedInterruptHandlers(CInterrupts& interrupts)
{
    g_Interrupts = &interrupts;
    const struct sigaction interrupt = Handler(OnInterrupt);
    const struct sigaction terminate = Handler(OnTerminate);
    const struct sigaction ignore = Handler(SIG_IGN);
    sigaction(SIGINT, &interrupt, &g_PreviousInt);
    sigaction(SIGTERM, &terminate, &g_PreviousTerm);
    sigaction(SIGHUP, &ignore, &g_PreviousHup);
}

CScopedInterruptHandlers::~CScopedInterruptHandlers()
{
    sigaction(SIGINT, &g_PreviousInt, nullptr);
    sigaction(SIGTERM, &g_PreviousTerm, nullptr);
    sigaction(SIGHUP, &g_PreviousHup, nullptr);
    g_Interrupts = nullptr;
}

void IgnoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}
