#pragma once
// Waiting without hanging, a call run on a worker thread, and finding the modal window
// a worker has opened.
#include "tests/support/PollUntil.h"
#include "tests/support/ScopedEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Processes GUI events until done() holds or the limit has passed; returns done().
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = WaitLimit);

// The control with that dialog id (object name "control<id>") of type T, or null. Callers
// ASSERT it before use: a missing control must end the test, not be dereferenced.
template <typename T>
T* Control(const QWidget& parent, int id)
{
    return parent.findChild<T*>(QStringLiteral("control%1").arg(id));
}

// Runs answer on the modal window of type T once one is open. A modal window runs its own
// event loop inside the GUI thread's, so the answer comes from a timer, which fires in that
// loop too. Returns whether the answer ran; a modal window still open at the limit is
// rejected so that the test fails instead of hanging.
template <typename T>
bool AnswerModal(const std::function<void(T&)>& answer)
{
    bool answered = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll.stop();
            answered = true;
            answer(*modal);
        }
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->reject();
    });
    poll.start();
    giveUp.start(WaitLimit - std::chrono::seconds{2});  // before the wait below ends, so the rejection is seen
    WaitUntil([&] { return answered; });
    return answered;
}

// Runs work on its own thread. The result is read on the GUI thread, which keeps
// processing events meanwhile (or, with Block, does not).
template <typename Result>
class WorkerCall {
public:
    explicit WorkerCall(std::function<Result()> work)
        : m_State(std::make_shared<State>())
    {
        m_Thread = std::thread([state = m_State, work = std::move(work)] {
            Result result = work();
            std::lock_guard lock(state->mutex);
            state->result = std::move(result);
            state->changed.notify_all();
        });
    }

    ~WorkerCall()
    {
        // A worker that never came back is left behind rather than hanging the test run.
        if (Finished())
            m_Thread.join();
        else
            m_Thread.detach();
    }

    bool Finished() const
    {
        std::lock_guard lock(m_State->mutex);
        return m_State->result.has_value();
    }

    // The result, with the GUI thread processing events while it waits; nothing on timeout.
    std::optional<Result> Wait()
    {
        WaitUntil([this] { return Finished(); });
        std::lock_guard lock(m_State->mutex);
        return m_State->result;
    }

    // The result, without processing any GUI event while waiting; nothing on timeout.
    std::optional<Result> WaitWithoutEvents()
    {
        std::unique_lock lock(m_State->mutex);
        m_State->changed.wait_for(lock, WaitLimit, [this] { return m_State->result.has_value(); });
        return m_State->result;
    }

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable changed;
        std::optional<Result> result;
    };
    std::shared_ptr<State> m_State;
    std::thread m_Thread;
};
