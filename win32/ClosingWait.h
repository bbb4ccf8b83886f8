#pragma once
// The closing window's wait for its workers. The GUI thread cannot simply block: a worker
// may be inside a window call that this thread has to carry out (EnableWindow,
// SetWindowTextW, a modal window enabling its owner again), and would never return. So the
// ending runs on a thread of its own while the GUI thread sleeps, woken by calls sent to it
// (which it serves), by the end, or by the round's time.
#include <windows.h>

#include <functional>

// The unnamed manual-reset event that wakes the waiting thread at the end; null when the
// system cannot make one.
using WakeEventMaker = HANDLE (*)();
HANDLE MakeWakeEvent();

// Runs ending on a thread of its own and returns once it has returned. Meanwhile the calling
// thread serves the calls other threads send it, and calls round each time it wakes before
// the end, at least once per roundMilliseconds. Without a wake event (makeEvent gives null)
// the thread still sleeps between wakes and sees the end at the next round: the wait ends at
// most one round late, and never spins.
void RunServingSentCalls(const std::function<void()>& ending, const std::function<void()>& round,
                         DWORD roundMilliseconds, WakeEventMaker makeEvent = MakeWakeEvent);
