// The worker threads that talk to the receiver, and the handlers that start them. Device I/O
// never runs on the GUI thread; the workers reach the user through IUserInterface, whose
// calls block them while the GUI thread carries them out.
#include "protocol/UpdateEngine.h"

#include "common/UserInterface.h"
#include "device/Hid.h"
#include "protocol/Frames.h"

CUpdateEngine::~CUpdateEngine()
{
    Shutdown();
}

void CUpdateEngine::StartWorker(std::function<void()> body)
{
    std::lock_guard lock(m_WorkersMutex);
    if (Closing())
        return;
    // Threads that have ended are joined here, so the list only ever holds a few.
    std::erase_if(m_Workers, [](Worker& worker) {
        if (!*worker.ended)
            return false;
        worker.thread.join();
        return true;
    });
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([body = std::move(body), ended] {
        body();
        *ended = true;
    });
    m_Workers.push_back({std::move(thread), std::move(ended)});
}

void CUpdateEngine::Shutdown()
{
    m_Closing = true;
    m_Context.StopFlag = 1;
    // A write that waits for a receiver slow to take it is not waited out.
    m_Hid.StopIo();
    // A worker that is just ending may still start another (a deferred version query);
    // StartWorker refuses once closing has begun, so this ends after a round or two.
    for (;;) {
        std::vector<Worker> workers;
        {
            std::lock_guard lock(m_WorkersMutex);
            workers.swap(m_Workers);
        }
        if (workers.empty())
            return;
        for (Worker& worker : workers)
            worker.thread.join();
    }
    // No worker is left: a stream that closing stopped has no reader for its image any more.
    m_Context.m_ImageFile.reset();
}

bool CUpdateEngine::WorkersRunning() const
{
    std::lock_guard lock(m_WorkersMutex);
    for (const Worker& worker : m_Workers)
        if (!*worker.ended)
            return true;
    return false;
}

CUpdateEngine::PassResult CUpdateEngine::RunOnePass()
{
    // The input report and the update context serve one worker at a time: the report is read
    // whole and dispatched once, by the worker that read it.
    CDispatchArea::Held pass = m_Dispatch.Hold();
    const ChannelRead read = m_Hid.ReadHid(pass.Report().data());
    if (read == ChannelRead::ReportCame) {
        DispatchReply(TransportCode, pass.Report().data() + 1);
        return PassResult::Dispatched;
    }
    // Without a read handle, or with the receiver unplugged, every read fails at once: the
    // loop would only spin.
    if (read == ChannelRead::DeviceGone || read == ChannelRead::NoHandle || m_Hid.DeviceGone())
        return PassResult::ChannelLost;
    SendCommand(m_Hid, TransportCode, PollCommand, 0);
    return m_Hid.DeviceGone() ? PassResult::ChannelLost : PassResult::Polled;
}

void CUpdateEngine::StartVersionQuery()
{
    if (m_Hid.DriveCopyMode() || Closing())
        return;
    m_Context.LoopSentinel = VersionQueryPending;
    if (m_UpdateRunning) {
        m_VersionQueryDeferred = true;
        return;
    }
    if (m_Hid.OpenHidByPath() == 0)
        return;
    StartWorker([this] { VersionQueryThread(); });
}

unsigned CUpdateEngine::VersionQueryThread()
{
    m_Context.LoopSentinel = VersionQueryPending;
    {
        // Opened under the pass guard, and not at all while an update runs: the update's
        // replies wait on the open channel, and a new one would never see them.
        const CDispatchArea::Held pass = m_Dispatch.Hold();
        if (Closing())
            return 0;
        if (m_UpdateRunning) {
            m_VersionQueryDeferred = true;
            return 0;
        }
        if (m_Hid.OpenHidByPath() == 0)
            return 0;
        SendDataFrame(m_Hid, TransportCode, SubcommandVersionQuery, nullptr, 0);
    }
    do {
        if (RunOnePass() == PassResult::ChannelLost)
            break;  // a new arrival starts a new query
    } while (m_Context.LoopSentinel == VersionQueryPending && !Closing());
    return 0;
}

void CUpdateEngine::OnUpdateButton()
{
    if (Closing())
        return;
    if (m_Hid.DriveCopyMode()) {
        // The drive copy itself refuses a second run while one is at work.
        StartWorker([this] { DriveCopyThread(); });
        return;
    }
    // A device change may have enabled the button during an update; a second update worker
    // would reopen the channel and interleave its frames with the running update.
    if (m_UpdateRunning) {
        m_Ui.ReportOutcome(OutcomeReport::Receiver({UpdateEnding::AlreadyRunning}));
        return;
    }
    BeginOutcome();
    if (m_Hid.OpenHidByPath() == 0) {
        NoteEnding({UpdateEnding::ChannelNotOpened});
        return;
    }
    m_UpdateRunning = true;
    m_Ui.EnableUpdateButton(false);
    StartWorker([this] { UpdateThread(); });
}

unsigned CUpdateEngine::UpdateThread()
{
    // From here until the outcome is known the machine should not go down under the update.
    if (!Closing())
        BeginActivity();
    bool requested = false;
    {
        // The update runs from its request on, so a ready status that another worker reads
        // before it belongs to no update. The silence clock starts with the request.
        const CDispatchArea::Held pass = m_Dispatch.Hold();
        if (!Closing()) {
            m_Context.StopFlag = 0;
            NoteUpdateReply();
            requested = SendCommand(m_Hid, TransportCode, UpdateRequest, 0) != 0;
            if (!requested)
                m_Context.StopFlag = 1;
        }
    }
    if (requested) {
        do {
            if (GiveUpOnReceiver(RunOnePass()))
                break;
        } while (m_Context.StopFlag == 0 && !Closing());
    }
    // An update that no reply ended was ended by closing.
    NoteEnding({requested ? UpdateEnding::Stopped : UpdateEnding::RequestNotWritten});
    EndUpdateRun();
    if (Closing())
        return requested ? 1 : 0;

    if (requested) {
        RefreshDeviceState();
    } else {
        // Ends without a rescan: the button stays off until a device change. The user is told,
        // so a press that did nothing is not left unexplained.
        m_Ui.ReportOutcome(OutcomeReport::Receiver({UpdateEnding::RequestNotWritten}));
    }
    StartDeferredVersionQuery();
    return requested ? 1 : 0;
}

bool CUpdateEngine::GiveUpOnReceiver(PassResult pass)
{
    // A dispatched report that the update did not handle does not count as a reply: a receiver
    // that only chatters reaches the silence limit too.
    if (pass != PassResult::ChannelLost && !ReplySilenceExceeded())
        return false;
    // Decided under the pass guard: another worker may have handled a reply meanwhile (the
    // clock is shared), or given the update its outcome.
    const CDispatchArea::Held guard = m_Dispatch.Hold();
    if (Closing())
        return true;
    if (pass != PassResult::ChannelLost && !ReplySilenceExceeded())
        return false;
    // Unplugged, or attached but silent for too long: no reply will ever end the update, so
    // end it here rather than leave the user waiting. Nothing when it has already ended.
    FailUpdate({pass == PassResult::ChannelLost ? UpdateEnding::ReceiverUnplugged : UpdateEnding::ReceiverSilent});
    return true;
}

void CUpdateEngine::StartDeferredVersionQuery()
{
    if (m_VersionQueryDeferred.exchange(false) && m_Hid.DeviceFound() && !m_Hid.DriveCopyMode())
        StartWorker([this] { VersionQueryThread(); });
}

void CUpdateEngine::EndUpdateRun()
{
    // Under the pass guard, so a version worker that is deferring its query either sees the
    // update still running (and its deferral is picked up after the rescan) or sees it ended.
    const CDispatchArea::Held guard = m_Dispatch.Hold();
    m_UpdateRunning = false;
}

void CUpdateEngine::SetReplySilenceLimit(std::chrono::milliseconds limit)
{
    m_ReplySilenceLimit = limit;
}

void CUpdateEngine::SetClock(std::function<Clock::time_point()> now)
{
    m_Now = std::move(now);
}

void CUpdateEngine::DriveCopyThread()
{
    if (!m_DriveCopy)
        return;
    const UpdateOutcome outcome = m_DriveCopy();
    // Each drive copy has its outcome; the one that ends last is the last.
    std::lock_guard lock(m_OutcomeMutex);
    m_LastOutcome = outcome;
    m_EndingNoted = true;
}
