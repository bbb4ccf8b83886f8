/*
 * Blocked callers each wait for their own finished flag but share one mutex, condition variable
 * and closing flag, which is never cleared once set. Run tests that flag before posting, again
 * when the posted work starts, and while waiting. The list of open dialogs has no lock because it
 * belongs to the GUI thread.
 */
#include "qt/GuiCaller.h"

#include <QDialog>
#include <QMetaObject>
#include <QThread>

#include <algorithm>

CGuiCaller::CGuiCaller(QObject* guiObject)
    : m_GuiObject(guiObject)
    , m_Shared(std::make_shared<Shared>())
{
}

CGuiCaller::~CGuiCaller()
{
    // A thread still waiting must not wait for a GUI that is going away.
    std::lock_guard lock(m_Shared->mutex);
    m_Shared->closing = true;
    m_Shared->changed.notify_all();
}

bool CGuiCaller::OnGuiThread() const
{
    return m_GuiObject != nullptr && QThread::currentThread() == m_GuiObject->thread();
}

bool CGuiCaller::IsClosing() const
{
    std::lock_guard lock(m_Shared->mutex);
    return m_Shared->closing;
}

bool CGuiCaller::Run(std::function<void()> work)
{
    // The GUI thread must not post and wait: it would block the very event loop that has to run
    // the work.
    if (OnGuiThread()) {
        if (IsClosing())
            return false;
        work();
        return true;
    }

    // Waiters keep their own reference: once released they touch nothing of this object.
    const std::shared_ptr<Shared> shared = m_Shared;
    const auto pending = std::make_shared<Pending>();
    {
        std::lock_guard lock(shared->mutex);
        if (shared->closing || m_GuiObject == nullptr)
            return false;
    }
    const bool posted = QMetaObject::invokeMethod(
        m_GuiObject.data(),
        [shared, pending, work = std::move(work)] {
            {
                std::lock_guard lock(shared->mutex);
                if (shared->closing)
                    return;  // the caller has been released already
            }
            // Runs without the mutex, so the work may take long or call back into this object
            // without deadlock.
            work();
            std::lock_guard lock(shared->mutex);
            pending->finished = true;
            shared->changed.notify_all();
        },
        Qt::QueuedConnection);
    // Work that was not queued would never set finished, so there is nothing to wait for.
    if (!posted)
        return false;

    std::unique_lock lock(shared->mutex);
    shared->changed.wait(lock, [&] { return pending->finished || shared->closing; });
    // Work that finished counts as done even if closing began before this thread woke.
    return pending->finished;
}

void CGuiCaller::BeginClosing()
{
    {
        std::lock_guard lock(m_Shared->mutex);
        m_Shared->closing = true;
    }
    m_Shared->changed.notify_all();
    // Rejecting ends each dialog's modal loop; RunModal removes it from the list.
    const std::vector<QPointer<QDialog>> open = m_OpenModals;
    // Walking a copy keeps the loop valid if a rejection changes m_OpenModals; a dialog destroyed
    // meanwhile reads as null.
    for (const QPointer<QDialog>& dialog : open)
        if (dialog != nullptr)
            dialog->reject();
}

int CGuiCaller::RunModal(QDialog& dialog)
{
    if (IsClosing()) {
        dialog.reject();
        return dialog.result();
    }
    m_OpenModals.emplace_back(&dialog);
    const int result = dialog.exec();
    std::erase_if(m_OpenModals, [&](const QPointer<QDialog>& open) { return open == &dialog || open == nullptr; });
    return result;
}
