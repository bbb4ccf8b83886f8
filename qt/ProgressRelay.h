#pragma once
// Carries the progress position from the worker that streams the image to the bar on the GUI
// thread as the application's hand-over says (CProgressHandOver: only changed positions, all of
// them shown in order, one notification on its way at a time). The notification is an event
// made ahead of time on the GUI thread, so a worker that publishes a position allocates
// nothing; the GUI thread sets each position in turn and the bar is painted once for each batch.
//
// Events reach the GUI thread in the order they were posted, so a position published before
// a blocking call of the same worker (the success message, say) is on the bar before that
// call's work runs.
#include "app/ProgressHandOver.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <mutex>

class QEvent;
class QProgressBar;

class CProgressRelay : public QObject {
public:
    // Lives on the GUI thread, as bar does, whose range is 0 to ProgressMaximum. The bar's value
    // when the relay is made counts as the last position shown.
    explicit CProgressRelay(QProgressBar& bar);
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
    // GUI thread: takes the waiting positions and shows them in order.
    void ShowWaiting();
    // Called by the hand-over, one publisher at a time: posts the event made ahead of time.
    bool PostWaitingEvent();

    QPointer<QProgressBar> m_Bar;
    std::mutex m_EventMutex;
    std::unique_ptr<QEvent> m_NextEvent;  // guarded by m_EventMutex; made on the GUI thread
    CProgressHandOver m_HandOver;
};
