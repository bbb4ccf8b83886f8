#pragma once
// The device side of the main dialog: the update context, the reply dispatcher that runs
// an update as the receiver asks for it (image selection, the paced stream, the outcome), and
// the worker threads that talk to the receiver. It reaches the user only through the typed calls
// of IUserInterface and the receiver only through CHid.
#include "common/UpdateActivity.h"
#include "common/UpdateOutcome.h"
#include "protocol/DispatchArea.h"
#include "protocol/UpdateContext.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class CHid;
class IUserInterface;

class CUpdateEngine {
public:
    // One whole drive-copy update (the drive-copy thread's work) and how it ended.
    using DriveCopyRun = std::function<UpdateOutcome()>;

    // Without driveCopy the Update button does nothing for a drive-copy model.
    CUpdateEngine(CHid& hid, IUserInterface& ui, DriveCopyRun driveCopy = {});
    // Ends and joins every worker (Shutdown).
    ~CUpdateEngine();
    CUpdateEngine(const CUpdateEngine&) = delete;
    CUpdateEngine& operator=(const CUpdateEngine&) = delete;

    // --- the workers and their starters (DeviceWorkers.cpp) ---

    // Opens the channel and starts a version-query worker; nothing in drive-copy mode, when
    // the channel cannot be opened, or while closing. While an update runs the query waits
    // until the update worker has ended: a reopened channel would lose the update's replies.
    void StartVersionQuery();

    // The Update button: the drive-copy thread for a drive-copy model; otherwise opens the
    // channel, disables the button and starts the update worker, which clears StopFlag as it
    // sends its UpdateRequest. A press while an update worker runs is refused (reported as
    // AlreadyRunning) and changes nothing.
    void OnUpdateButton();

    // --- what a device scan means for the button and the status line (DeviceState.cpp) ---

    // The first device check when the front end starts (after ResetUpdateContext, and after
    // the front end has registered for device changes): nothing there turns the button off
    // and empties the status line; the receiver there turns both on and asks for its version;
    // a drive-copy model leaves both as they are.
    void FirstDeviceCheck();

    // A device change, eventType as the system reports it (only its low 16 bits count):
    // DeviceNodesChanged (7), DeviceArrival (0x8000) and DeviceRemoveComplete (0x8004) rescan
    // and set the button and the status line from the result, an arrival of the receiver also
    // asks for its version; any other type is ignored without a scan. Nothing while closing.
    void HandleDeviceChange(std::uint32_t eventType);

    // The rescan after an update: the button and the status line follow whether an update
    // device (of any model) is there.
    void RefreshDeviceState();

    // The workers' bodies, as they run on their threads; exit codes as documented for them.
    // The version worker: 0. The update worker: 1 after its loop, 0 when its UpdateRequest
    // could not be written (reported, no rescan, StopFlag stays 1). Either way it
    // ends by starting a version query that was deferred while it ran.
    unsigned VersionQueryThread();
    unsigned UpdateThread();
    void DriveCopyThread();

    // Ends every worker and waits for them: loops stop after their current pass and no new
    // worker starts; an image left open by a stopped stream is closed. Whoever shows the
    // workers' prompts must release them first (the dialog's BeginClosing), or a worker
    // waiting for an answer would never get to its loop test.
    void Shutdown();

    // How long an update waits for a reply from a receiver that is attached but silent
    // before it fails the update (30 s; time in dialogs does not count).
    void SetReplySilenceLimit(std::chrono::milliseconds limit);
    std::chrono::milliseconds ReplySilenceLimit() const { return m_ReplySilenceLimit; }

    // The clock the silence limit is measured on: the steady clock, unless a test sets its own
    // before any worker starts.
    using Clock = std::chrono::steady_clock;
    void SetClock(std::function<Clock::time_point()> now);

    // Told when the update worker begins (before it asks the receiver to update) and when the
    // update's outcome is known (before its message is shown). Set before any worker starts.
    void SetUpdateActivity(UpdateActivity activity);

    // True while a worker thread of any kind has not ended yet.
    bool WorkersRunning() const;
    // True from the Update button's start of an update worker until its loop has ended.
    bool UpdateRunning() const { return m_UpdateRunning; }

    // The reset the dialog runs once when it initialises.
    void ResetUpdateContext();

    // Lets the user choose an image, confirm its version, and sends its record. 1 when the
    // record went out and the update is in state 1; 0 after a cancel, an unusable file (its
    // refusal reported) or a record that could not be written (the update failed).
    int SelectImage(std::uint8_t transport);

    // Acts on one reply frame (at least ReplyFrameMinimum bytes) read from the receiver.
    void DispatchReply(std::uint8_t transport, const std::uint8_t* frame);

    // Acts on a status reply; status points at the frame's status byte.
    void AdvanceUpdate(std::uint8_t transport, const std::uint8_t* status);

    // Ends an update without telling the user, and as a failure reported to them; why becomes the
    // update's outcome unless it already has one.
    void StopUpdate(UpdateOutcome why);
    void FailUpdate(UpdateOutcome why);

    // How the last update, or the last drive copy, ended; nothing while the update that the
    // Update button started last has no outcome yet. A press refused because an update runs
    // changes nothing here.
    std::optional<UpdateOutcome> LastOutcome() const;

    // The state, for the workers' loop conditions and for inspection.
    UpdateContext& Context() { return m_Context; }
    const UpdateContext& Context() const { return m_Context; }

    // True while an update runs: from its UpdateRequest until its outcome (success, failure
    // or stop) has set StopFlag. Ready and failure statuses and the success reply act only then.
    bool UpdateUnderWay() const { return m_Context.StopFlag == 0; }

    // What one pass of a worker loop saw.
    enum class PassResult { Dispatched, Polled, ChannelLost };

    // One pass of the workers' loop, guarded so that one worker at a time reads and
    // dispatches: read one report into the dispatch area and dispatch it, or poll after an empty
    // read. ChannelLost when the receiver has gone or the channel has no read handle: nothing
    // can come any more. Public so that tests and benchmarks drive the product's own pass.
    PassResult RunOnePass();

private:
    // Starts body on a thread kept in m_Workers, after joining the ones that have ended.
    void StartWorker(std::function<void()> body);
    bool Closing() const { return m_Closing; }
    void EndUpdateRun();
    // Button and status line both on, or the button off and the status line emptied.
    void ShowDevicePresent(bool present);

    void StartStream(std::uint8_t transport);
    void StreamNextChunk(std::uint8_t transport);
    // Reads the next chunk and sends it; false (after FailUpdate) when the file ran out
    // before the whole payload was sent, or the chunk could not be written.
    bool SendNextChunk(std::uint8_t transport);
    // Why a report of the stream (a chunk or the firmware information) could not be written:
    // the receiver went away under the write, or the write failed with the device still there.
    UpdateOutcome UnwrittenReport() const;
    // The one success ending: the update-finished frame, StopFlag, the success reported (with
    // the reply that signalled it), the bar back to 0. Nothing when no update runs.
    void FinishUpdate(std::uint8_t transport, SuccessSignal signal);
    // The update's silence clock, shared by every worker: restarted when the update begins and
    // after each reply the update handles (its dialogs included), never by other reports.
    void NoteUpdateReply();
    bool ReplySilenceExceeded() const;
    // The worker's way out without an answer (unplugged, or silent too long): fails the update
    // unless it has ended meanwhile or, for silence, a reply has come meanwhile. True when the
    // worker ends its loop.
    bool GiveUpOnReceiver(PassResult pass);
    // Starts the version query that an arrival asked for while the update ran.
    void StartDeferredVersionQuery();
    void ShowVersion(std::uint32_t versionWord);
    // A new update begins: it has no outcome yet.
    void BeginOutcome();
    // The update's outcome; only its first ending counts. Ends the update's activity.
    void NoteEnding(UpdateOutcome outcome);
    void BeginActivity();
    // Once per BeginActivity, whichever ending comes first.
    void EndActivity();

    CHid& m_Hid;
    IUserInterface& m_Ui;
    UpdateContext m_Context;
    DriveCopyRun m_DriveCopy;
    UpdateActivity m_Activity;  // set before any worker starts
    std::atomic<bool> m_ActivityBegun{false};
    UpdateOutcome m_SelectionRefusal;  // why the last SelectImage returned 0

    mutable std::mutex m_OutcomeMutex;
    std::optional<UpdateOutcome> m_LastOutcome;  // guarded by m_OutcomeMutex
    bool m_EndingNoted = false;  // guarded by m_OutcomeMutex

    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    CDispatchArea m_Dispatch;  // one worker pass at a time, and the report it reads
    mutable std::mutex m_WorkersMutex;
    std::vector<Worker> m_Workers;  // guarded by m_WorkersMutex
    std::atomic<bool> m_Closing{false};
    std::atomic<bool> m_UpdateRunning{false};
    std::atomic<bool> m_VersionQueryDeferred{false};  // asked for while an update ran
    std::atomic<std::chrono::milliseconds> m_ReplySilenceLimit{std::chrono::seconds(30)};
    std::function<Clock::time_point()> m_Now = Clock::now;
    std::atomic<Clock::time_point> m_LastUpdateReply{};
};
