#pragma once
// Carries the progress position from a worker to the bar without a blocking call per chunk
// and without flooding the window's queue: a position that did not change is dropped, the
// latest position is kept for the GUI thread to pick up, and at most one notification is
// waiting in the queue at any time. A notification that could not be queued (a full queue)
// is tried again at the next publication, also of the same position, so the bar does not
// lag behind until the position changes.
#include <atomic>
#include <functional>

class CProgressRelay {
public:
    // notify asks the GUI thread (without waiting) to call Take once; it returns false when
    // the request could not be queued.
    explicit CProgressRelay(std::function<bool()> notify);

    // Any thread: publishes a position (0 to 100). Cheap when the position is unchanged (and
    // was handed over) or a notification is already waiting.
    void Publish(unsigned position);

    // GUI thread, when notified: the latest published position. Clears the waiting marks
    // first, so a position published meanwhile gets a notification of its own.
    unsigned Take();

    // True while a published position has not been taken yet, also when its notification
    // could not be queued.
    bool Pending() const
    {
        return m_Queued.load(std::memory_order_acquire) || m_Unsent.load(std::memory_order_acquire);
    }

private:
    std::function<bool()> m_Notify;
    std::atomic<unsigned> m_Latest{0};
    std::atomic<bool> m_Queued{false};  // a notification waits in the queue
    std::atomic<bool> m_Unsent{false};  // the last notification could not be queued
};
