#include "win32/ClosingWait.h"

#include <mutex>
#include <thread>

HANDLE MakeWakeEvent()
{
    return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

void RunServingSentCalls(const std::function<void()>& ending, const std::function<void()>& round,
                         DWORD roundMilliseconds, WakeEventMaker makeEvent)
{
    // The end is told by the flag; the event only wakes the waiting thread early.
    std::mutex mutex;
    bool ended = false;  // guarded by mutex
    const HANDLE wake = makeEvent();
    std::thread ender([&] {
        ending();
        {
            std::lock_guard lock(mutex);
            ended = true;
        }
        if (wake != nullptr)
            SetEvent(wake);
    });

    for (;;) {
        const DWORD woke = wake != nullptr
                               ? MsgWaitForMultipleObjects(1, &wake, FALSE, roundMilliseconds, QS_SENDMESSAGE)
                               : MsgWaitForMultipleObjects(0, nullptr, FALSE, roundMilliseconds, QS_SENDMESSAGE);
        if (woke == WAIT_FAILED)
            Sleep(roundMilliseconds);  // a wait that cannot be made still takes its round's time
        // Serves the calls sent to this thread; nothing posted is taken.
        MSG sent{};
        PeekMessageW(&sent, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        {
            std::lock_guard lock(mutex);
            if (ended)
                break;
        }
        round();
    }
    ender.join();
    if (wake != nullptr)
        CloseHandle(wake);
}
