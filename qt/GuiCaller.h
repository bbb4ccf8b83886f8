#pragma once
// Runs work on the GUI thread on behalf of any thread, and lets a closing window release
// every thread that still waits for such work.
//
// On the GUI thread the work runs at once. From any other thread it is posted to the GUI
// thread and the caller blocks until it has run. Once BeginClosing has been called, every
// waiting and every later call returns at once with its "cancelled" answer, and the modal
// dialogs opened through RunModal are rejected, so the GUI thread can go on to join the
// workers without either side waiting for the other.
#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QDialog;

class CGuiCaller {
public:
    // guiObject lives on the GUI thread; posted work runs in its context and is dropped
    // (as cancelled) when it is gone.
    explicit CGuiCaller(QObject* guiObject);
    ~CGuiCaller();
    CGuiCaller(const CGuiCaller&) = delete;
    CGuiCaller& operator=(const CGuiCaller&) = delete;

    // The work's result, or cancelled when closing has begun before the work finished.
    template <typename Result>
    Result Call(std::function<Result()> work, Result cancelled)
    {
        // The result lives beyond this frame: a cancelled caller may return while the
        // GUI thread is still inside the work.
        auto result = std::make_shared<std::optional<Result>>();
        if (Run([result, work = std::move(work)] { *result = work(); }))
            return std::move(**result);
        return cancelled;
    }

    // Runs work unless closing has begun.
    void Call(std::function<void()> work) { Run(std::move(work)); }

    // GUI thread only. Releases every waiting caller, makes later calls return at once and
    // rejects the modal dialogs opened through RunModal. Calling it again does nothing new.
    void BeginClosing();
    bool IsClosing() const;

    // GUI thread only: runs dialog modally; BeginClosing rejects it. When closing has
    // already begun the dialog is rejected without being shown. Returns its result code.
    int RunModal(QDialog& dialog);

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        bool closing = false;
    };
    struct Pending {
        bool finished = false;  // guarded by Shared::mutex
    };

    // True when the work ran to its end before closing began.
    bool Run(std::function<void()> work);
    bool OnGuiThread() const;

    QPointer<QObject> m_GuiObject;
    std::shared_ptr<Shared> m_Shared;
    std::vector<QPointer<QDialog>> m_OpenModals;  // GUI thread only
};
