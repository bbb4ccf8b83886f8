// Ctrl-C and hang-up through POSIX signals.
#include "cli/Interrupts.h"

#include <csignal>

namespace {

std::atomic<CInterrupts*> g_Interrupts{nullptr};
struct sigaction g_PreviousInt;
struct sigaction g_PreviousHup;

void OnInterrupt(int)
{
    if (CInterrupts* interrupts = g_Interrupts.load())
        interrupts->Raise();
}

}  // namespace

CScopedInterruptHandlers::CScopedInterruptHandlers(CInterrupts& interrupts)
{
    g_Interrupts = &interrupts;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read of the terminal that Ctrl-C interrupts returns, so a question
    // on the terminal can be left with Ctrl-C.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, &g_PreviousInt);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGHUP, &ignore, &g_PreviousHup);
}

CScopedInterruptHandlers::~CScopedInterruptHandlers()
{
    sigaction(SIGINT, &g_PreviousInt, nullptr);
    sigaction(SIGHUP, &g_PreviousHup, nullptr);
    g_Interrupts = nullptr;
}

void IgnoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}
