#pragma once
// Ctrl-C as the commands see it: a count of the presses so far. Beside it, the system's request
// to end the program (SIGTERM; on Windows the console closing, logoff or shutdown), which
// stops an update cleanly at once, as the second Ctrl-C does, and says why. The signal (or
// console) handlers only note; the command that waits looks and decides.
#include <atomic>
#include <chrono>

// Why the system asked the program to end; the first request counts.
enum class StopReason { None, Terminated, ConsoleClosed, LoggingOff, ShuttingDown };

class CInterrupts {
public:
    // The handler's entry point: safe to call from a signal handler and from any thread.
    void Raise() { m_Count.fetch_add(1, std::memory_order_relaxed); }
    int Count() const { return m_Count.load(std::memory_order_relaxed); }

    // The system's request to end the program: safe from a signal handler and any thread.
    void RequestStop(StopReason reason)
    {
        int none = static_cast<int>(StopReason::None);
        m_Stop.compare_exchange_strong(none, static_cast<int>(reason), std::memory_order_relaxed);
    }
    StopReason StopRequested() const { return static_cast<StopReason>(m_Stop.load(std::memory_order_relaxed)); }

    // Ctrl-C pressed, or a stop requested, since the count stood at pressesBefore.
    bool InterruptedSince(int pressesBefore) const
    {
        return Count() != pressesBefore || StopRequested() != StopReason::None;
    }

    // After a read of the terminal that ended without an answer: Ctrl-C's handler may run on a
    // thread of its own (Windows) only after the read has returned, so it is given a moment
    // before the end is taken for closed input. True when it came.
    bool InterruptedWithin(int pressesBefore, std::chrono::milliseconds moment) const;

private:
    std::atomic<int> m_Count{0};
    std::atomic<int> m_Stop{static_cast<int>(StopReason::None)};
    static_assert(std::atomic<int>::is_always_lock_free, "raised from a signal handler");
};

// While it lives, Ctrl-C reaches interrupts.Raise() instead of ending the process, and the
// system's request to end the program reaches interrupts.RequestStop():
// - Linux: SIGTERM asks for the stop; a closed terminal (hang-up) no longer ends the process,
//   so an update runs to its end.
// - Windows: closing the console, logging off and shutting down ask for the stop (the console's
//   events, and the session's end messages to a hidden window, which is how a program that
//   uses windows hears of logoff and shutdown). Windows ends the process a few seconds after
//   these whatever it does, so the handler holds the process until the command has ended
//   (this object goes) or that time is up; the update has stopped cleanly by then.
// The previous handlers come back afterwards. One at a time in a process.
class CScopedInterruptHandlers {
public:
    explicit CScopedInterruptHandlers(CInterrupts& interrupts);
    ~CScopedInterruptHandlers();
    CScopedInterruptHandlers(const CScopedInterruptHandlers&) = delete;
    CScopedInterruptHandlers& operator=(const CScopedInterruptHandlers&) = delete;
};

// Writes to a closed pipe fail instead of ending the process, so an update never stops
// half-written because nobody reads its output any more. For the whole process.
void IgnoreBrokenPipes();
