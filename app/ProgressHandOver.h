#pragma once
// How the progress position goes from the worker that streams the image to the bar on the GUI
// thread, the same in every window:
//
// - the worker never waits for the GUI thread, and allocates nothing;
// - only a changed position is taken (most chunks of an image leave the bar where it is);
// - the positions taken since the GUI thread last looked wait here, in order, and the GUI
//   thread shows them all, so the bar goes through the same positions as when every one was
//   handed over with a blocking call;
// - at most one notification is on its way to the GUI thread at a time; one the window could
//   not queue is tried again at the next publication, also of the same position, so the bar
//   does not lag behind until the position changes.
#include <array>
#include <cstddef>
#include <functional>
#include <mutex>

class CProgressHandOver {
public:
    // More distinct positions than one update has (0 to ProgressMaximum): only a GUI thread
    // stalled for a whole update and more fills it, and then the newest position replaces the
    // last one kept.
    static constexpr std::size_t Capacity = 128;
    struct Positions {
        std::array<unsigned, Capacity> values{};
        std::size_t count = 0;
    };

    // notify asks the GUI thread, without waiting, to call Take once; false when the request
    // could not be queued. It is called with the hand-over's lock held, by one publisher at a
    // time. shown: the position the bar shows now, which counts as the last one taken.
    explicit CProgressHandOver(std::function<bool()> notify, unsigned shown = 0);

    // Any thread: publishes a position (above ProgressMaximum it counts as ProgressMaximum).
    // notify false: the caller is the GUI thread and takes the positions itself at once.
    void Publish(unsigned position, bool notify = true);

    // GUI thread: the positions waiting, in order, and no notification counts as on its way
    // any more (a position published meanwhile gets one of its own).
    Positions Take();

    // True while a published position has not been taken yet, also when its notification
    // could not be queued.
    bool Pending() const;

    // Any thread: positions waiting and later ones are dropped. For a closing window.
    void Stop();

private:
    std::function<bool()> m_Notify;
    mutable std::mutex m_Mutex;
    Positions m_Waiting;  // guarded by m_Mutex
    unsigned m_Last;  // the last position taken; guarded by m_Mutex
    bool m_Queued = false;  // a notification is on its way; guarded by m_Mutex
    bool m_Stopped = false;  // guarded by m_Mutex
};
