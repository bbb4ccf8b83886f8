/*
 * Plays the device end of a firmware update over HID. A handle's write goes through Take, which
 * joins report pieces into frames; a complete frame changes the state in HandleFrame or
 * HandleDataFrame, and the answer passes through Reply into the queue of each open connection,
 * where Deliver picks it up for a read. One recursive mutex guards this state, and one condition
 * variable wakes readers, WaitFor and the timer thread that leaves and returns after an update.
 * Callbacks for taken reports and plug changes run outside that mutex, the reader filter inside
 * it.
 */
#include "tests/support/EmulatedReceiver.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t InputReportSize = 64;
constexpr std::size_t QueueLimit = 64;  // hidraw keeps at most 64 reports per open file
constexpr std::uint8_t HostReportId = 0x81;
constexpr std::uint8_t FrameData = 0x16;
constexpr std::uint8_t CommandUpdateRequest = 0x1A;
constexpr std::uint8_t CommandPoll = 0x1D;
constexpr std::uint8_t SubImageData = 0;
constexpr std::uint8_t SubFirmwareInfo = 1;
constexpr std::uint8_t SubUpdateFinished = 2;
constexpr std::uint8_t SubVersionQuery = 4;
constexpr std::size_t FirmwareInfoSize = 28;
constexpr std::size_t FrameHeaderSize = 4;

// Joins four bytes, most significant first: 00 01 00 7B gives 0x0001007B. Nothing checks the range
// here, so the caller must know that index at + 3 exists.
std::uint32_t BigEndian32(const Bytes& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16
           | static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}
}  // namespace

// ---- reports ----

Bytes EmulatedReceiver::FrameReport(const Bytes& frame)
{
    Bytes report(InputReportSize, 0);
    report[0] = ReceiverReportId;
    // Two bytes go to the id and the length, so at most 62 frame bytes fit and the rest of a
    // longer frame is cut off. An 11-byte status frame sets byte 1 to 11 and fills bytes 2 to 12.
    const std::size_t length = std::min(frame.size(), InputReportSize - 2);
    report[1] = static_cast<std::uint8_t>(length);
    std::copy_n(frame.begin(), length, report.begin() + 2);
    return report;
}

Bytes EmulatedReceiver::StatusReport(std::uint8_t status, std::uint32_t versionWord)
{
    // The length field 7 covers the status, two zero bytes and the four version bytes. Version
    // 0x0001007B goes out as 7B 00 01 00 in report bytes 9 to 12.
    return FrameReport({0x00, ReplyStatus, 0x07, 0x00, status, 0x00, 0x00, static_cast<std::uint8_t>(versionWord),
                        static_cast<std::uint8_t>(versionWord >> 8), static_cast<std::uint8_t>(versionWord >> 16),
                        static_cast<std::uint8_t>(versionWord >> 24)});
}

Bytes EmulatedReceiver::ImageRequestReport()
{
    return FrameReport({0x00, ReplyImageRequest, 0x01, 0x00, 0x00});
}

Bytes EmulatedReceiver::CommandReplyReport(std::uint8_t command)
{
    return FrameReport({0x00, ReplyCommand, 0x01, 0x00, command});
}

// ---- the handle ----

class EmulatedReceiver::Handle : public IHidHandle {
public:
    Handle(std::shared_ptr<EmulatedReceiver> receiver, std::shared_ptr<Connection> connection)
        : m_Receiver(std::move(receiver))
        , m_Connection(std::move(connection))
    {
    }
    ~Handle() override { m_Receiver->Disconnect(m_Connection); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HidWriteResult Write(const std::uint8_t* report, std::size_t length) override
    {
        HidFailure failure;
        const HidWriteResult result = m_Receiver->Take(m_Connection, report, length, failure);
        {
            std::lock_guard lock(m_FailureMutex);
            m_LastFailure = failure;
        }
        m_Receiver->AfterTaking(report, length);
        return result;
    }
    HidFailure LastFailure() const override
    {
        std::lock_guard lock(m_FailureMutex);
        return m_LastFailure;
    }
    HidReadResult Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& length, int timeoutMs) override
    {
        return m_Receiver->Deliver(m_Connection, buffer, capacity, length, timeoutMs);
    }
    bool GetAttributes(std::uint16_t&, std::uint16_t&) override { return false; }

private:
    std::shared_ptr<EmulatedReceiver> m_Receiver;
    std::shared_ptr<Connection> m_Connection;
    mutable std::mutex m_FailureMutex;
    HidFailure m_LastFailure;  // of the last write
};

std::unique_ptr<IHidHandle> EmulatedReceiver::Connect()
{
    std::lock_guard lock(m_Mutex);
    if (!m_Plugged)
        return nullptr;
    auto connection = std::make_shared<Connection>();
    m_Connections.push_back(connection);
    return std::make_unique<Handle>(shared_from_this(), connection);
}

void EmulatedReceiver::Disconnect(const std::shared_ptr<Connection>& connection)
{
    std::lock_guard lock(m_Mutex);
    std::erase_if(m_Connections, [&](const std::weak_ptr<Connection>& c) {
        auto live = c.lock();
        return !live || live == connection;
    });
}

HidWriteResult EmulatedReceiver::Take(const std::shared_ptr<Connection>& connection, const std::uint8_t* report,
                                      std::size_t length, HidFailure& failure)
{
    std::lock_guard lock(m_Mutex);
    ++m_WriteAttempts;
    if (connection->gone) {
        failure = {HidFailureKind::Unplugged, "No such device"};
        return HidWriteResult::Gone;
    }
    // Like hidraw, which refuses a report shorter than two bytes (EINVAL) before it reaches
    // the device.
    if (length < 2) {
        failure = {HidFailureKind::Other, "Invalid argument"};
        return HidWriteResult::Error;
    }
    if (CarriesRefusedChunk(report, length)) {
        // The knob fires once. The report is left out of m_Reports and m_PartialFrame, so the host
        // can write the same piece again and the frame still comes together.
        m_RefuseChunk.reset();
        m_RefusedWrite = m_WriteAttempts;
        m_Changed.notify_all();
        failure = {HidFailureKind::Other, "Input/output error"};
        return HidWriteResult::Error;
    }
    m_Reports.emplace_back(report, report + length);
    // Notifying this early is enough: waiters get the lock only after this method returns, so they
    // also see the frames and counters changed below.
    m_Changed.notify_all();

    // A report: 0x81, the piece length N, N frame bytes.
    if (report[0] != HostReportId || report[1] == 0 || static_cast<std::size_t>(report[1]) > length - 2) {
        ++m_Malformed;
        return HidWriteResult::Written;
    }
    const std::size_t pieceLength = report[1];
    m_PartialFrame.insert(m_PartialFrame.end(), report + 2, report + 2 + pieceLength);
    // Zero means the length is not known yet; it is worked out once the four header bytes are in,
    // even if they came in separate reports. A header 00 16 1F 00 gives 4 + 31 = 35 bytes, the
    // size of a firmware information frame.
    if (m_PartialNeeded == 0 && m_PartialFrame.size() >= FrameHeaderSize)
        m_PartialNeeded = FrameHeaderSize + (m_PartialFrame[2] | m_PartialFrame[3] << 8);
    if (m_PartialNeeded == 0 || m_PartialFrame.size() < m_PartialNeeded)
        return HidWriteResult::Written;

    // A piece longer than the frame it ends: the extra bytes are not part of any frame.
    if (m_PartialFrame.size() > m_PartialNeeded) {
        ++m_Malformed;
        m_PartialFrame.resize(m_PartialNeeded);
    }
    Bytes frame;
    frame.swap(m_PartialFrame);
    m_PartialNeeded = 0;
    m_Frames.push_back(frame);
    HandleFrame(frame);
    return HidWriteResult::Written;
}

bool EmulatedReceiver::CarriesRefusedChunk(const std::uint8_t* report, std::size_t length) const
{
    // Only the first piece of a data frame says what it carries: 0x81, the piece length, then
    // 0x00, the data frame code, two length bytes and the subcommand.
    if (!m_RefuseChunk || !m_PartialFrame.empty() || length < 7 || report[0] != HostReportId || report[2] != 0x00
        || report[3] != FrameData)
        return false;
    // The frame starts at report byte 2, so report byte 6 is frame byte 4, the subcommand. The
    // firmware information stands for chunk 0.
    if (report[6] == SubFirmwareInfo)
        return *m_RefuseChunk == 0;
    // This chunk is not counted yet, hence the + 1: with k = 3 and two chunks taken, 2 + 1
    // matches.
    return report[6] == SubImageData && m_Streaming && *m_RefuseChunk == m_Chunks + 1;
}

HidReadResult EmulatedReceiver::Deliver(const std::shared_ptr<Connection>& connection, std::uint8_t* buffer,
                                        std::size_t capacity, std::size_t& length, int timeoutMs)
{
    std::unique_lock lock(m_Mutex);
    // A zero or negative timeout makes the deadline now, so the queue is looked at once without
    // waiting.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        if (connection->gone)
            return HidReadResult::Gone;
        const auto now = std::chrono::steady_clock::now();
        const bool mayRead =
            !connection->queue.empty()
            && (!m_ReaderFilter || m_ReaderFilter(std::this_thread::get_id(), connection->queue.front().report));
        // A report that became ready only after the read's deadline belongs to a later read,
        // also when this thread wakes up late (coarse timers, a loaded machine).
        if (now >= deadline && (!mayRead || connection->queue.front().readyAt > deadline))
            return HidReadResult::Timeout;
        // Just the head is looked at, so reports leave in the order they were queued: one injected
        // behind a delayed reply waits for that reply. With a 10 ms timeout and a head ready after
        // 12 ms, the read ends with Timeout and the report stays for the next one.
        if (mayRead && connection->queue.front().readyAt <= now) {
            const Bytes report = std::move(connection->queue.front().report);
            connection->queue.pop_front();
            // The report is already off the queue, so whatever does not fit into the buffer is
            // lost.
            length = std::min(report.size(), capacity);
            std::copy_n(report.begin(), length, buffer);
            m_Changed.notify_all();
            return HidReadResult::Report;
        }
        auto wakeAt = deadline;
        if (mayRead)
            wakeAt = std::min(wakeAt, connection->queue.front().readyAt);
        m_Changed.wait_until(lock, wakeAt);
    }
}

// ---- the conversation ----

void EmulatedReceiver::HandleFrame(const Bytes& frame)
{
    if (frame[0] != 0x00) {
        ++m_Malformed;
        return;
    }
    switch (frame[1]) {
    case CommandUpdateRequest:
        ++m_UpdateRequests;
        // Frames are handled on the thread that wrote their last report, so this is the writer's
        // id.
        m_UpdateRequestWriter = std::this_thread::get_id();
        Reply(ImageRequestReport());
        break;
    case CommandPoll:
        ++m_Polls;
        if (!m_HeldBack.empty()) {
            // A poll releases one held reply, oldest first. It still goes through Reply, so a
            // silent receiver uses it up without sending it.
            Bytes held = std::move(m_HeldBack.front());
            m_HeldBack.pop_front();
            Reply(held);
        }
        break;
    case FrameData:
        HandleDataFrame(frame);
        break;
    default:
        ++m_Malformed;
        break;
    }
}

void EmulatedReceiver::HandleDataFrame(const Bytes& frame)
{
    if (frame.size() < 5) {
        ++m_Malformed;
        return;
    }
    const std::uint8_t subcommand = frame[4];
    // With data: 0x00 0x16 len len sub L L data...; without: 0x00 0x16 0x01 0x00 sub.
    Bytes data;
    if (frame.size() > 5) {
        // Bytes 5 and 6 are read only when the frame has them. In the 35-byte firmware frame they
        // are 1C 00, and 28 equals 35 - 7.
        const std::size_t declared = frame.size() >= 7 ? static_cast<std::size_t>(frame[5] | frame[6] << 8) : 0;
        if (frame.size() < 7 || declared != frame.size() - 7) {
            ++m_Malformed;
            return;
        }
        data.assign(frame.begin() + 7, frame.end());
    }

    switch (subcommand) {
    case SubImageData:
        if (!m_Streaming) {
            // Image data before any firmware information: the receiver refuses it.
            ++m_Malformed;
            Reply(StatusReport(StatusFailure18));
            return;
        }
        m_Payload.insert(m_Payload.end(), data.begin(), data.end());
        ++m_Chunks;
        AnswerReadyOrFault(ImageComplete());
        break;
    case SubFirmwareInfo:
        if (data.size() != FirmwareInfoSize) {
            ++m_Malformed;
            return;
        }
        // A new record starts the image anew (the host may restart the selection).
        m_FirmwareInfo = data;
        m_Payload.clear();
        m_Chunks = 0;
        m_Streaming = true;
        m_UpdateDone = false;
        m_Command50Sent = false;
        // The count is now 0, so knobs set for chunk 0 match here. Passing false rules out the
        // completion reply even if the record gives an image length of 0.
        AnswerReadyOrFault(false);
        break;
    case SubUpdateFinished:
        ++m_UpdateFinished;
        if (m_FirmwareInfo) {
            m_UpdateDone = true;
            ScheduleAfterUpdate();
        }
        m_Streaming = false;
        break;
    case SubVersionQuery:
        ++m_VersionQueries;
        Reply(StatusReport(StatusVersionCode, m_VersionWord));
        break;
    default:
        ++m_Malformed;
        break;
    }
}

// A last chunk that runs past the image length completes the image too. Length bytes 00 00 04 00
// mean 1024, reached for example by the second of two 512-byte chunks. The size check on the
// record keeps index 8 in range.
bool EmulatedReceiver::ImageComplete() const
{
    // ImageLength is the record's third word, sent most significant byte first.
    return m_FirmwareInfo && m_Payload.size() >= BigEndian32(*m_FirmwareInfo, 8);
}

// The order of the checks decides which knob wins when several match: unplugging beats a failure
// status, which beats the completion reply, which beats dropped readies. Knobs tied to a chunk
// clear themselves when they fire. With FailAtChunk(2), the firmware information (count 0) and
// chunk 1 get a ready status and chunk 2 gets the failure.
void EmulatedReceiver::AnswerReadyOrFault(bool imageComplete)
{
    if (m_UnplugChunk && *m_UnplugChunk == m_Chunks) {
        m_UnplugChunk.reset();
        Unplug();
        return;
    }
    if (m_PauseChunk && *m_PauseChunk == m_Chunks) {
        m_PauseChunk.reset();
        // Set before the answer is made, so the reply to this very chunk is kept back as well.
        m_Paused = true;
    }
    if (m_FailChunk && *m_FailChunk == m_Chunks) {
        m_FailChunk.reset();
        Reply(StatusReport(m_FailStatus));
        return;
    }
    if (imageComplete && m_Command50WhenComplete && !m_Command50Sent) {
        m_Command50Sent = true;
        Reply(CommandReplyReport(CommandUpdateDone));
        return;
    }
    const Bytes ready = StatusReport(StatusReadyCode);
    if (m_DropReadies > 0) {
        --m_DropReadies;
        m_HeldBack.push_back(ready);
        return;
    }
    Reply(ready);
    if (m_RepeatReadies > 0) {
        --m_RepeatReadies;
        Reply(ready);
    }
}

void EmulatedReceiver::Reply(const Bytes& report)
{
    // Silence is checked first, so replies made while silent are lost, while those made during a
    // pause are kept.
    if (m_Silent)
        return;
    if (m_Paused) {
        m_PausedReplies.push_back(report);
        return;
    }
    ++m_RepliesSent;
    Bytes numbered = report;
    numbered[0] = m_InputReportId;
    Broadcast(numbered, std::chrono::steady_clock::now() + m_ReplyDelay);
}

void EmulatedReceiver::Broadcast(const Bytes& report, std::chrono::steady_clock::time_point readyAt)
{
    for (const auto& weak : m_Connections) {
        if (auto connection = weak.lock(); connection && !connection->gone && connection->queue.size() < QueueLimit)
            connection->queue.push_back({readyAt, report});
    }
    m_Changed.notify_all();
}

// ---- after an update ----

EmulatedReceiver::~EmulatedReceiver()
{
    {
        std::lock_guard lock(m_Mutex);
        // Set under the lock, so the timer cannot miss it between its check and its wait. The lock
        // is given up before the join, because the timer needs it to finish.
        m_TimerStopping = true;
    }
    m_Changed.notify_all();
    if (m_Timer.joinable())
        m_Timer.join();
}

void EmulatedReceiver::SetAfterUpdate(const AfterUpdate& behaviour)
{
    SetLocked(m_AfterUpdate, behaviour);
}

void EmulatedReceiver::OnPlugChange(std::function<void(bool plugged)> changed)
{
    // Taking this mutex waits for a listener that is still running. A listener must not call
    // OnPlugChange itself, since the mutex is not recursive.
    std::lock_guard lock(m_PlugChangeMutex);
    m_OnPlugChange = std::move(changed);
}

std::size_t EmulatedReceiver::RestartCount() const
{
    return Locked(m_Restarts);
}

void EmulatedReceiver::ComeBackNow()
{
    std::lock_guard lock(m_Mutex);
    if (m_ComeBackAt)
        m_ComeBackAt = std::chrono::steady_clock::now();
    m_Changed.notify_all();
}

void EmulatedReceiver::ScheduleAfterUpdate()
{
    // The record's first word is the image's version, sent most significant byte first.
    const std::uint32_t imageVersion = BigEndian32(*m_FirmwareInfo, 0);
    if (m_AfterUpdate.presence == AfterUpdate::Presence::Stays) {
        if (m_AfterUpdate.reportsImageVersion)
            m_VersionWord = imageVersion;
        return;
    }
    m_NextVersionWord = m_AfterUpdate.reportsImageVersion ? std::optional(imageVersion) : std::nullopt;
    m_LeaveAt = std::chrono::steady_clock::now() + m_AfterUpdate.leavesAfter;
    // A newer update cancels a return still pending from an earlier one, so at most one of the two
    // times is set.
    m_ComeBackAt.reset();
    // The thread is started by the first update that needs it and reused afterwards. It begins by
    // waiting for the mutex the caller holds, so it sees the times set here.
    if (!m_Timer.joinable())
        m_Timer = std::thread(&EmulatedReceiver::RunTimer, this);
    m_Changed.notify_all();
}

void EmulatedReceiver::RunTimer()
{
    std::unique_lock lock(m_Mutex);
    while (!m_TimerStopping) {
        const auto due = m_LeaveAt ? m_LeaveAt : m_ComeBackAt;
        if (!due) {
            m_Changed.wait(lock);
            continue;
        }
        if (std::chrono::steady_clock::now() < *due) {
            m_Changed.wait_until(lock, *due);
            continue;
        }
        const bool leaving = m_LeaveAt.has_value();
        if (leaving) {
            m_LeaveAt.reset();
            Unplug();
            // Presence and awayFor are read at the moment of leaving, so a SetAfterUpdate call
            // made since the update still counts. With awayFor at 300 ms the return is due 300 ms
            // after the unplugging.
            if (m_AfterUpdate.presence == AfterUpdate::Presence::Restarts)
                m_ComeBackAt = std::chrono::steady_clock::now() + m_AfterUpdate.awayFor;
        } else {
            m_ComeBackAt.reset();
            if (m_NextVersionWord)
                m_VersionWord = *m_NextVersionWord;
            ++m_Restarts;
            Plug();
        }
        // Told with the receiver unlocked: the listener may look at it at once.
        lock.unlock();
        {
            std::lock_guard told(m_PlugChangeMutex);
            if (m_OnPlugChange)
                m_OnPlugChange(!leaving);
        }
        lock.lock();
    }
}

// ---- knobs ----

void EmulatedReceiver::SetVersionWord(std::uint32_t versionWord)
{
    SetLocked(m_VersionWord, versionWord);
}

void EmulatedReceiver::SetInputReportId(std::uint8_t id)
{
    SetLocked(m_InputReportId, id);
}

void EmulatedReceiver::FailAtChunk(std::size_t k, std::uint8_t status)
{
    std::lock_guard lock(m_Mutex);
    m_FailChunk = k;
    m_FailStatus = status;
}

void EmulatedReceiver::RefuseWriteOfChunk(std::size_t k)
{
    std::lock_guard lock(m_Mutex);
    m_RefuseChunk = k;
}

void EmulatedReceiver::UnplugAtChunk(std::size_t k)
{
    std::lock_guard lock(m_Mutex);
    // Matched by equality with the current count, so a k that has already passed waits for the
    // next image.
    m_UnplugChunk = k;
}

void EmulatedReceiver::PauseAtChunk(std::size_t k)
{
    std::lock_guard lock(m_Mutex);
    m_PauseChunk = k;
}

void EmulatedReceiver::ResumeReplies()
{
    std::lock_guard lock(m_Mutex);
    // Cleared first, or Reply would put every report straight back. The reply delay runs from now,
    // not from when the replies were made.
    m_Paused = false;
    std::vector<Bytes> replies;
    replies.swap(m_PausedReplies);
    for (const Bytes& report : replies)
        Reply(report);
}

void EmulatedReceiver::ReplyCommand50WhenComplete(bool on)
{
    SetLocked(m_Command50WhenComplete, on);
}

void EmulatedReceiver::SetSilent(bool silent)
{
    SetLocked(m_Silent, silent);
}

void EmulatedReceiver::OnReportTaken(std::function<void(const Bytes& report)> taken)
{
    std::lock_guard lock(m_Mutex);
    m_OnReportTaken = std::move(taken);
}

void EmulatedReceiver::AfterTaking(const std::uint8_t* report, std::size_t length)
{
    std::function<void(const Bytes&)> taken;
    {
        std::lock_guard lock(m_Mutex);
        // Copied under the lock and called without it, so the callback can be replaced meanwhile;
        // a write that already has its copy still calls the old one.
        taken = m_OnReportTaken;
    }
    if (taken)
        taken(Bytes(report, report + length));
}

void EmulatedReceiver::SetReaderFilter(std::function<bool(std::thread::id, const Bytes&)> mayRead)
{
    std::lock_guard lock(m_Mutex);
    m_ReaderFilter = std::move(mayRead);
    m_Changed.notify_all();
}

void EmulatedReceiver::DropReadies(std::size_t count)
{
    SetLocked(m_DropReadies, count);
}

void EmulatedReceiver::RepeatReadies(std::size_t count)
{
    SetLocked(m_RepeatReadies, count);
}

void EmulatedReceiver::SetReplyDelay(std::chrono::milliseconds delay)
{
    SetLocked(m_ReplyDelay, delay);
}

void EmulatedReceiver::InjectReport(const Bytes& report)
{
    std::lock_guard lock(m_Mutex);
    // Injected reports bypass Reply, so silence, pause, delay, report id and the reply count do
    // not apply. A short one is not padded.
    Bytes bounded(report.begin(), report.begin() + std::min(report.size(), InputReportSize));
    Broadcast(bounded, std::chrono::steady_clock::now());
}

void EmulatedReceiver::Unplug()
{
    std::lock_guard lock(m_Mutex);
    m_Plugged = false;
    for (const auto& weak : m_Connections) {
        if (auto connection = weak.lock()) {
            connection->gone = true;
            connection->queue.clear();
        }
    }
    // The half-built frame and the streaming flag are dropped, so after Plug the host must send
    // the firmware information again before image data. The restart times are left alone: a leave
    // or return already scheduled still happens.
    m_PartialFrame.clear();
    m_PartialNeeded = 0;
    m_Streaming = false;
    m_HeldBack.clear();
    m_Paused = false;
    m_PausedReplies.clear();
    m_Changed.notify_all();
}

void EmulatedReceiver::Plug()
{
    std::lock_guard lock(m_Mutex);
    m_Plugged = true;
    m_Changed.notify_all();
}

bool EmulatedReceiver::Plugged() const
{
    return Locked(m_Plugged);
}

// ---- records ----

std::vector<Bytes> EmulatedReceiver::ReceivedReports() const
{
    // Locked copies under the lock, so the result is a snapshot. Separate accessor calls may
    // straddle a change; inside a WaitFor predicate they agree.
    return Locked(m_Reports);
}
std::vector<Bytes> EmulatedReceiver::ReceivedFrames() const
{
    return Locked(m_Frames);
}
std::optional<Bytes> EmulatedReceiver::FirmwareInfo() const
{
    return Locked(m_FirmwareInfo);
}
Bytes EmulatedReceiver::Payload() const
{
    // Kept after the update is finished and through an unplug; a new firmware record empties it.
    return Locked(m_Payload);
}
std::size_t EmulatedReceiver::ChunkCount() const
{
    return Locked(m_Chunks);
}
std::size_t EmulatedReceiver::PollCount() const
{
    return Locked(m_Polls);
}
std::size_t EmulatedReceiver::UpdateRequestCount() const
{
    return Locked(m_UpdateRequests);
}
std::thread::id EmulatedReceiver::UpdateRequestWriter() const
{
    return Locked(m_UpdateRequestWriter);
}
std::size_t EmulatedReceiver::VersionQueryCount() const
{
    return Locked(m_VersionQueries);
}
std::size_t EmulatedReceiver::UpdateFinishedCount() const
{
    return Locked(m_UpdateFinished);
}
std::size_t EmulatedReceiver::MalformedCount() const
{
    return Locked(m_Malformed);
}
std::size_t EmulatedReceiver::WriteAttempts() const
{
    return Locked(m_WriteAttempts);
}
std::size_t EmulatedReceiver::RefusedWrite() const
{
    return Locked(m_RefusedWrite);
}
std::size_t EmulatedReceiver::RepliesSent() const
{
    return Locked(m_RepliesSent);
}
bool EmulatedReceiver::UpdateDone() const
{
    // Goes back to false when a new firmware record arrives.
    return Locked(m_UpdateDone);
}
