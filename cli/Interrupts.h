#pragma once
// Ctrl-C as the commands see it: a count of the presses so far. The signal (or console)
// handler only counts; the command that waits looks at the count and decides.
#include <atomic>

class CInterrupts {
public:
    // The handler's entry point: safe to call from a signal handler and from any thread.
    void Raise() { m_Count.fetch_add(1, std::memory_order_relaxed); }
    int Count() const { return m_Count.load(std::memory_order_relaxed); }

private:
    std::atomic<int> m_Count{0};
    static_assert(std::atomic<int>::is_always_lock_free, "raised from a signal handler");
};

// While it lives, Ctrl-C reaches interrupts.Raise() instead of ending the process, and a
// closed terminal (hang-up) no longer ends it either: an update runs to its end. The
// previous handlers come back afterwards. One at a time in a process.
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
