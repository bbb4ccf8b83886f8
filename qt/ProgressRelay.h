#pragma once
// Carries the progress position from the worker that streams the image to the bar on the GUI
// thread without making the worker wait for it, and without flooding the GUI thread:
//
// - only a changed position is taken (most chunks of an image leave the bar where it is);
// - the positions taken since the GUI thread last looked wait here, in order, and the GUI
//   thread sets them all, so the bar goes through the same positions as when every one was
//   handed over with a blocking call, and is painted once for each batch, when the GUI thread
//   next paints, rather than once for each position;
// - at most one event is on its way to the GUI thread at a time. It is made ahead of time on
//   the GUI thread, so a worker that publishes a position allocates nothing.
//
// Events reach the GUI thread in the order they were posted, so a position published before
// a blocking call of the same worker (the success message, say) is on the bar before that
// call's work runs.
#include <QObject>
#include <QPointer>

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>

class QEvent;
class QProgressBar;

class CProgressRelay : public QObject {
public:
    // Lives on the GUI thread, as bar does. Positions above maximum show as maximum. The bar's
    // value when the relay is made counts as the last position shown.
    CProgressRelay(QProgressBar& bar, unsigned maximum);
    // Whoever publishes must have stopped doing so (the workers joined) before it goes; an
    // event still on its way goes with it.
    ~CProgressRelay() override;
    CProgressRelay(const CProgressRelay&) = delete;
    CProgressRelay& operator=(const CProgressRelay&) = delete;

    // Any thread; never waits for the GUI thread. On the GUI thread the position is shown at
    // once, after the ones still waiting.
    void Publish(unsigned position);

    // Any thread: positions waiting and later ones are dropped. For a closing window.
    void Stop();

protected:
    bool event(QEvent* event) override;

private:
    // More distinct positions than one update has (0 to 100): only a GUI thread stalled for a
    // whole update and more fills it, and then the newest position replaces the last one kept.
    static constexpr std::size_t Capacity = 128;
    using Positions = std::array<int, Capacity>;

    // GUI thread: takes the waiting positions and shows them in order.
    void ShowWaiting();

    QPointer<QProgressBar> m_Bar;
    const unsigned m_Maximum;

    std::mutex m_Mutex;
    Positions m_Waiting{};  // guarded by m_Mutex
    std::size_t m_WaitingCount = 0;  // guarded by m_Mutex
    int m_Last = 0;  // the last position taken; guarded by m_Mutex
    bool m_EventPosted = false;  // guarded by m_Mutex
    bool m_Stopped = false;  // guarded by m_Mutex
    std::unique_ptr<QEvent> m_NextEvent;  // guarded by m_Mutex; made on the GUI thread
};
