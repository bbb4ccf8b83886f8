#pragma once
// The emulated receiver: a stateful peer behind the HID seam, standing in for the real
// receiver in tests. It takes output reports byte for byte (0x81, piece length, frame
// bytes; a data frame split over several reports is put together again by the length in
// its header), keeps the device's state and answers with 64-byte input reports:
//
//   byte 0  its input report id (ReceiverReportId unless SetInputReportId says otherwise)
//   byte 1  frame length
//   byte 2  the reply frame: 0x00, reply code, two length bytes (LSB first), status or
//           command, two bytes, version word LSB first
//
// Conversation: UpdateRequest (0x1A) -> ImageRequest (25); firmware information (data frame,
// subcommand 1, 28 bytes) -> record kept as received, StatusReady (22 / 0x14); each image
// chunk (subcommand 0) -> data kept, StatusReady; update finished (subcommand 2) -> update
// done, no reply; version query (subcommand 4) -> StatusVersion (22 / 0x04) with the version
// word; poll (0x1D) -> a held-back reply if there is one, else nothing.
//
// After an update it stays, restarts or leaves for good, as SetAfterUpdate says (a receiver
// may do any of these), and tells each leave and return like the system tells a device change.
//
// Like a hidraw node, every open handle gets its own copy of each input report (up to 64
// waiting per handle; newer ones are dropped when full). All members are thread-safe.
// Create it with std::make_shared (its handles share ownership of it).
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "device/HidBus.h"

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t ReceiverReportId = 0x01;
constexpr std::uint32_t DefaultReceiverVersion = 0x0001007B;  // shows V1.23

// Reply codes and statuses the receiver sends.
constexpr std::uint8_t ReplyImageRequest = 25;
constexpr std::uint8_t ReplyStatus = 22;
constexpr std::uint8_t ReplyCommand = 20;
constexpr std::uint8_t StatusReadyCode = 0x14;
constexpr std::uint8_t StatusVersionCode = 0x04;
constexpr std::uint8_t StatusFailure15 = 0x15;
constexpr std::uint8_t StatusFailure18 = 0x18;
constexpr std::uint8_t CommandUpdateDone = 50;

// What the receiver does once an update is done (the update-finished frame after a firmware
// information). A real receiver may do anything here; the tests try each of these.
struct AfterUpdate {
    enum class Presence {
        Stays,  // stays attached
        Restarts,  // leaves after leavesAfter, comes back awayFor later
        NeverComesBack,  // leaves after leavesAfter for good
    };
    Presence presence = Presence::Stays;
    // From its restart on (at once, when it stays) it reports the image's version word;
    // otherwise it keeps reporting the one it had.
    bool reportsImageVersion = false;
    std::chrono::milliseconds leavesAfter{0};  // until then it answers as before, old version included
    std::chrono::milliseconds awayFor{300};
};

class EmulatedReceiver : public std::enable_shared_from_this<EmulatedReceiver> {
public:
    EmulatedReceiver() = default;
    // Ends the restart timer (a restart still due does not happen).
    ~EmulatedReceiver();
    EmulatedReceiver(const EmulatedReceiver&) = delete;
    EmulatedReceiver& operator=(const EmulatedReceiver&) = delete;

    // --- ready-made input reports (for InjectReport or comparisons) ---
    static Bytes StatusReport(std::uint8_t status, std::uint32_t versionWord = 0);
    static Bytes ImageRequestReport();
    static Bytes CommandReplyReport(std::uint8_t command);
    // Wraps any frame as an input report: id, frame length, frame, zeros up to 64 bytes.
    static Bytes FrameReport(const Bytes& frame);

    // --- its own choices, and fault knobs ---
    void SetVersionWord(std::uint32_t versionWord);
    // The id its replies carry in byte 0 (the ready-made reports above keep ReceiverReportId).
    // A receiver may number its input reports as it likes; the host reads them all as replies.
    void SetInputReportId(std::uint8_t id);
    // Answers image chunk k (1 = the first chunk; 0 = the firmware information) with the
    // failure status instead of StatusReady.
    void FailAtChunk(std::size_t k, std::uint8_t status);
    // Unplugs itself (as Unplug) on taking image chunk k (0 = the firmware information),
    // before answering it.
    void UnplugAtChunk(std::size_t k);
    // The write of the report that carries image chunk k (0 = the firmware information) fails
    // with an I/O error, the receiver still attached: the report is not taken and nothing is
    // answered. Later writes are taken as usual.
    void RefuseWriteOfChunk(std::size_t k);
    // From taking image chunk k on, every reply is kept back (in order) until ResumeReplies.
    void PauseAtChunk(std::size_t k);
    void ResumeReplies();
    // Once the whole image (ImageLength bytes) is in, answer CommandReply 50 instead of the
    // ready status that would have asked for the update-finished frame.
    void ReplyCommand50WhenComplete(bool on);
    // Silent: nothing is answered at all (frames are still taken and recorded).
    void SetSilent(bool silent);
    // The next `count` ready statuses are held back; each later poll releases one.
    void DropReadies(std::size_t count);
    // The next `count` ready statuses are sent twice.
    void RepeatReadies(std::size_t count);
    // Every reply becomes readable only this long after the frame that caused it.
    void SetReplyDelay(std::chrono::milliseconds delay);
    // Decides which thread may read the report at the head of a handle's queue: while the
    // filter says no, that thread's reads find nothing and the report waits there for another
    // reader. Lets a test choose which worker reads what. The filter runs with the receiver
    // locked and may call its accessors (UpdateRequestWriter, for one).
    void SetReaderFilter(std::function<bool(std::thread::id reader, const Bytes& report)> mayRead);
    // Runs `taken` on the writing thread after each report is taken (or refused), with the
    // receiver unlocked and the write not yet returned: the writer is held in the middle of its
    // write for as long as `taken` runs, and other threads may write meanwhile.
    void OnReportTaken(std::function<void(const Bytes& report)> taken);
    // Puts arbitrary bytes (at most 64) into every open handle as one input report.
    void InjectReport(const Bytes& report);
    // Unplug: every open handle reports Gone from now on, opens fail and the conversation
    // state is lost (records stay). Plug: opens work again; old handles stay gone.
    void Unplug();
    void Plug();
    bool Plugged() const;
    // What it does after each update from now on (by default it stays and keeps its version).
    void SetAfterUpdate(const AfterUpdate& behaviour);
    // Runs `changed` each time the receiver leaves (false) or comes back (true) by itself after
    // an update, on the receiver's timer thread with the receiver unlocked: a test tells its
    // device watcher there, as the system would. Once this returns, the previous one has
    // finished and is not called again.
    void OnPlugChange(std::function<void(bool plugged)> changed);
    std::size_t RestartCount() const;  // how often it has come back after an update
    // A receiver away for its restart comes back now, whatever awayFor says.
    void ComeBackNow();

    // --- what it received ---
    std::vector<Bytes> ReceivedReports() const;  // every output report, byte for byte
    std::vector<Bytes> ReceivedFrames() const;  // every complete frame, reassembled
    std::optional<Bytes> FirmwareInfo() const;  // the last 28-byte record, as received
    Bytes Payload() const;  // image bytes of the current image, in order
    std::size_t ChunkCount() const;  // image chunks of the current image
    std::size_t PollCount() const;
    std::size_t UpdateRequestCount() const;
    std::thread::id UpdateRequestWriter() const;  // the thread that wrote the last UpdateRequest
    std::size_t VersionQueryCount() const;
    std::size_t UpdateFinishedCount() const;
    std::size_t MalformedCount() const;  // reports or frames it could not take
    std::size_t WriteAttempts() const;  // writes on its handles, taken or refused (unplugged, too short)
    std::size_t RefusedWrite() const;  // which write attempt (1 = the first) RefuseWriteOfChunk refused; 0: none
    std::size_t RepliesSent() const;  // input reports produced (per reply, not per handle)
    bool UpdateDone() const;  // update-finished came after a firmware info

    // Waits (at most `limit`) until pred holds on the receiver's records; false on time-out.
    template <typename Pred>
    bool WaitFor(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(10)) const
    {
        std::unique_lock lock(m_Mutex);
        return m_Changed.wait_for(lock, limit, [&] { return pred(*this); });
    }

    // --- the handle side, used by EmulatedHidBus ---
    // A new connection (one per open handle); nullptr while unplugged. Its GetAttributes
    // fails: the ids belong to the interface, which the bus knows.
    std::unique_ptr<IHidHandle> Connect();

private:
    struct Pending {
        std::chrono::steady_clock::time_point readyAt;
        Bytes report;
    };
    struct Connection {
        std::deque<Pending> queue;
        bool gone = false;
    };
    class Handle;

    // failure: the system's words for a write that fails with an error.
    HidWriteResult Take(const std::shared_ptr<Connection>& connection, const std::uint8_t* report, std::size_t length,
                        HidFailure& failure);
    bool CarriesRefusedChunk(const std::uint8_t* report, std::size_t length) const;
    HidReadResult Deliver(const std::shared_ptr<Connection>& connection, std::uint8_t* buffer, std::size_t capacity,
                          std::size_t& length, int timeoutMs);
    void Disconnect(const std::shared_ptr<Connection>& connection);
    void AfterTaking(const std::uint8_t* report, std::size_t length);

    // Called with m_Mutex held.
    void HandleFrame(const Bytes& frame);
    void HandleDataFrame(const Bytes& frame);
    void AnswerReadyOrFault(bool imageComplete);
    void Reply(const Bytes& report);
    void Broadcast(const Bytes& report, std::chrono::steady_clock::time_point readyAt);
    bool ImageComplete() const;
    void ScheduleAfterUpdate();
    void RunTimer();
    template <typename T>
    T Locked(const T& member) const
    {
        std::lock_guard lock(m_Mutex);
        return member;
    }
    template <typename T>
    void SetLocked(T& member, const T& value)
    {
        std::lock_guard lock(m_Mutex);
        member = value;
    }

    // Recursive: the predicate of WaitFor runs with the lock held and calls the accessors.
    mutable std::recursive_mutex m_Mutex;
    mutable std::condition_variable_any m_Changed;

    std::vector<std::weak_ptr<Connection>> m_Connections;
    bool m_Plugged = true;

    // conversation state
    Bytes m_PartialFrame;
    std::size_t m_PartialNeeded = 0;  // total length of the frame being put together
    std::optional<Bytes> m_FirmwareInfo;
    Bytes m_Payload;
    std::size_t m_Chunks = 0;
    bool m_Streaming = false;  // a firmware info has come and no update-finished yet
    bool m_UpdateDone = false;
    bool m_Command50Sent = false;

    // knobs
    std::uint32_t m_VersionWord = DefaultReceiverVersion;
    std::uint8_t m_InputReportId = ReceiverReportId;
    std::optional<std::size_t> m_FailChunk;
    std::uint8_t m_FailStatus = StatusFailure15;
    std::optional<std::size_t> m_UnplugChunk;
    std::optional<std::size_t> m_RefuseChunk;
    std::optional<std::size_t> m_PauseChunk;
    bool m_Paused = false;
    std::vector<Bytes> m_PausedReplies;
    bool m_Command50WhenComplete = false;
    bool m_Silent = false;
    std::size_t m_DropReadies = 0;
    std::size_t m_RepeatReadies = 0;
    std::deque<Bytes> m_HeldBack;
    std::chrono::milliseconds m_ReplyDelay{0};
    std::function<bool(std::thread::id, const Bytes&)> m_ReaderFilter;
    std::function<void(const Bytes&)> m_OnReportTaken;
    AfterUpdate m_AfterUpdate;

    // the restart after an update, run by a timer thread of its own (guarded by m_Mutex)
    std::optional<std::chrono::steady_clock::time_point> m_LeaveAt;
    std::optional<std::chrono::steady_clock::time_point> m_ComeBackAt;
    std::optional<std::uint32_t> m_NextVersionWord;  // reported from its return on
    std::size_t m_Restarts = 0;
    bool m_TimerStopping = false;
    std::thread m_Timer;
    std::mutex m_PlugChangeMutex;  // held while m_OnPlugChange runs
    std::function<void(bool)> m_OnPlugChange;  // guarded by m_PlugChangeMutex

    // records
    std::vector<Bytes> m_Reports;
    std::vector<Bytes> m_Frames;
    std::size_t m_Polls = 0;
    std::size_t m_UpdateRequests = 0;
    std::thread::id m_UpdateRequestWriter;
    std::size_t m_VersionQueries = 0;
    std::size_t m_UpdateFinished = 0;
    std::size_t m_Malformed = 0;
    std::size_t m_WriteAttempts = 0;
    std::size_t m_RefusedWrite = 0;
    std::size_t m_RepliesSent = 0;
};
