/*
 * Queues events in memory under a mutex and has one writer thread turn them into lines of JSON.
 * The Note calls stamp an event and append it to m_Pending; WriterLoop swaps the full queue for an
 * empty one and formats it with the lock released. Reports travel as raw bytes and become text
 * only in WriteReport, while other events carry ready JSON fields. The constructor writes the
 * header before the thread starts, and Finish writes the end line after joining it, so the stream
 * never has two users at once.
 */
#include "recording/Recorder.h"

#include "recording/RecordingFormat.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#ifndef ORVANE_VERSION
// Used when the build does not define the version itself.
#define ORVANE_VERSION "unknown"
#endif

namespace {

// Events are handed to the writer thread in batches of this many (and at the end).
constexpr std::size_t BatchSize = 512;

// A report longer than this is kept as a whole event (none of the receiver's is).
constexpr std::size_t KeptReportLength = 64;

// The text is 20 characters, as in 2024-01-02T03:04:05Z, so 32 bytes hold it with its terminator.
// The two platform calls take their arguments in opposite order.
std::string UtcNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

nlohmann::json DeviceTableJson(const DeviceTable& table)
{
    return {{"source", DeviceTableSourceName(table.source)},
            {"vendorId", table.vendorId},
            {"receiverProductId", table.receiverProductId},
            {"driveCopyProductIds", table.driveCopyProductIds}};
}

// The event's own fields after "n", "t" and "event".
void AddFields(nlohmann::ordered_json& line, const nlohmann::json& fields)
{
    // The fields come from a plain json object, which is sorted by name; the ordered line keeps
    // what it already holds in front. A field called "n", "t" or "event" would replace the leading
    // one.
    for (const auto& [name, value] : fields.items())
        line[name] = nlohmann::ordered_json(value);
}

// Builds as JSON what WriteReport writes by hand for shorter reports, so a change to a report's
// fields belongs in both. A null report leaves "bytes" out, as for a read that brought nothing.
nlohmann::json ReportFields(std::uint32_t handle, const std::uint8_t* report, std::size_t length, const char* result,
                            const std::string& reason)
{
    nlohmann::json fields{{"handle", handle}, {"result", result}};
    if (report != nullptr)
        fields["bytes"] = HexBytes(report, length);
    if (!reason.empty())
        fields["reason"] = reason;
    return fields;
}

}  // namespace

CRecorder::CRecorder(const std::filesystem::path& file, const RecordingSession& session)
    : m_File(file)
{
    m_Out.open(file, std::ios::binary | std::ios::trunc);
    if (!m_Out)
        m_Problem = std::strerror(errno);
    WriteLine(nlohmann::ordered_json{{"recording", RecordingMagic},
                                     {"format", RecordingFormatVersion},
                                     {"tool", std::string("orvane-update ") + ORVANE_VERSION},
                                     {"platform", RecordingPlatform()},
                                     {"source", session.source},
                                     {"command", session.command},
                                     {"deviceTable", DeviceTableJson(session.deviceTable)},
                                     {"start", UtcNow()}});
    m_Pending.reserve(BatchSize);
    // Started last: from here on the stream, the line buffer and the event count belong to the
    // thread.
    m_Writer = std::thread([this] { WriterLoop(); });
}

CRecorder::~CRecorder()
{
    Finish();
}

void CRecorder::NoteWrite(std::uint32_t handle, const std::uint8_t* report, std::size_t length, HidWriteResult result,
                          const std::string& reason)
{
    NoteReport(RecordedEventName::Write, handle, static_cast<int>(result), WriteResultName(result), report, length,
               reason);
}

void CRecorder::NoteRead(std::uint32_t handle, HidReadResult result, const std::uint8_t* report, std::size_t length,
                         const std::string& reason)
{
    // Only a read that brought a report has bytes to keep.
    const bool came = result == HidReadResult::Report;
    // Passing null and 0 for the other results keeps stale buffer contents out of the recording.
    NoteReport(RecordedEventName::Read, handle, static_cast<int>(result), ReadResultName(result),
               came ? report : nullptr, came ? length : 0, reason);
}

void CRecorder::NoteReport(const char* name, std::uint32_t handle, int result, const char* resultName,
                           const std::uint8_t* report, std::size_t length, const std::string& reason)
{
    // A report longer than any the devices send is kept through the general path.
    if (length > KeptReportLength) {
        // KeptReportLength equals the size of Pending::bytes, so this test is what keeps the
        // memcpy below within the array. A report of 64 bytes is still copied; one of 65 goes
        // through JSON.
        NoteEvent(name, ReportFields(handle, report, length, resultName, reason));
        return;
    }
    Pending event;
    event.at = std::chrono::steady_clock::now();
    // Only the pointer is kept until the writer uses it, so the name must outlive the recorder, as
    // the RecordedEventName constants do.
    event.name = name;
    event.handle = handle;
    event.result = result;
    event.length = length;
    // A read without a report comes with a null pointer, which memcpy must not be given even for
    // zero bytes.
    if (length != 0)
        std::memcpy(event.bytes.data(), report, length);
    event.reason = reason;
    Note(std::move(event));
}

void CRecorder::NoteEvent(const char* name, nlohmann::json fields)
{
    Pending event;
    event.at = std::chrono::steady_clock::now();
    event.name = name;
    event.fields = std::move(fields);
    // Null fields mark a report for WriteBatch, so an event without fields gets an empty object
    // instead.
    if (event.fields.is_null())
        event.fields = nlohmann::json::object();
    Note(std::move(event));
}

void CRecorder::Note(Pending event)
{
    std::lock_guard lock(m_Mutex);
    // Tested under the same lock that Finish sets it with: an event is either queued before the
    // end, and written, or dropped.
    if (m_Finished)
        return;
    m_Pending.push_back(std::move(event));
    // The writer is woken once per batch, not once per event.
    if (m_Pending.size() == BatchSize)
        m_Wake.notify_one();
}

void CRecorder::WriterLoop()
{
    std::vector<Pending> batch;
    batch.reserve(BatchSize);
    std::unique_lock lock(m_Mutex);
    for (;;) {
        // The test is "at least" although Note wakes the thread only at exactly 512. If the queue
        // grows to 600 while a batch is being written, no further wake-up comes, but the wait
        // returns at once.
        m_Wake.wait(lock, [&] { return m_Stopping || m_Pending.size() >= BatchSize; });
        // Read before the swap. If Finish is called while a batch is being written, this pass
        // still holds false, so the loop goes round again and takes the events queued meanwhile.
        const bool stopping = m_Stopping;
        // The swap hands the emptied, already reserved vector back to the queue, so the two
        // buffers take turns and noting rarely has to allocate.
        batch.swap(m_Pending);
        lock.unlock();
        WriteBatch(batch);
        batch.clear();
        lock.lock();
        if (stopping && m_Pending.empty())
            return;
    }
}

void CRecorder::WriteBatch(std::vector<Pending>& batch)
{
    if (!m_Out) {  // nothing can be written: the events are only counted
        m_Written += batch.size();
        return;
    }
    for (Pending& event : batch) {
        // Numbers are given here, in queue order, starting at 1 for the first event after the
        // header.
        const std::uint64_t number = ++m_Written;
        const long long offset = std::chrono::duration_cast<std::chrono::microseconds>(event.at - m_Start).count();
        if (event.fields.is_null()) {
            WriteReport(event, number, offset);
            continue;
        }
        nlohmann::ordered_json line{{"n", number}, {"t", offset}, {"event", event.name}};
        AddFields(line, event.fields);
        WriteLine(line);
    }
    // Pushes the batch out of the stream's buffer, so a write error shows up here; only the first
    // problem is kept.
    m_Out.flush();
    if (!m_Out && m_Problem.empty())
        m_Problem = std::strerror(errno);
}

void CRecorder::WriteReport(const Pending& event, std::uint64_t number, long long offset)
{
    // Most of a recording is reports: each line is put together by hand, in one reused buffer,
    // with the fields the JSON writer would give.
    const bool write = std::strcmp(event.name, RecordedEventName::Write) == 0;
    // The int in Pending came from one of two enums, and the event's name tells which one to turn
    // it back into.
    const char* result = write ? WriteResultName(static_cast<HidWriteResult>(event.result))
                               : ReadResultName(static_cast<HidReadResult>(event.result));
    const bool hasBytes = write || static_cast<HidReadResult>(event.result) == HidReadResult::Report;
    std::string& line = m_Line;
    line.assign("{\"n\":");
    line += std::to_string(number);
    line += ",\"t\":";
    line += std::to_string(offset);
    line += ",\"event\":\"";
    line += event.name;
    line += "\",\"handle\":";
    line += std::to_string(event.handle);
    line += ",\"result\":\"";
    line += result;
    line += '"';
    if (hasBytes) {
        constexpr char digits[] = "0123456789abcdef";
        // Each byte gives its high half, then its low half: 0x0A, 0xF3 becomes "0af3".
        line += ",\"bytes\":\"";
        for (std::size_t i = 0; i < event.length; ++i) {
            line += digits[event.bytes[i] >> 4];
            line += digits[event.bytes[i] & 0x0F];
        }
        line += '"';
    }
    if (!event.reason.empty()) {
        line += ",\"reason\":";
        // The reason is free text, so the JSON library quotes and escapes it. With "replace",
        // invalid UTF-8 is substituted; the default handler would throw, here on the writer
        // thread.
        line += nlohmann::json(event.reason).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    line += "}\n";
    m_Out << line;
}

void CRecorder::WriteLine(const nlohmann::ordered_json& line)
{
    if (!m_Out)
        return;
    m_Out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

std::string CRecorder::Finish(nlohmann::json summary)
{
    {
        std::lock_guard lock(m_Mutex);
        if (m_Finished)
            return m_FinishAnswer;
        m_Finished = true;
        m_Stopping = true;
    }
    // The lock is released before this point because the writer needs the mutex to see m_Stopping
    // and leave; joining with it held would never end.
    m_Wake.notify_one();
    m_Writer.join();

    // The end line takes the next number: after 5 events it is 6.
    nlohmann::ordered_json end{
        {"n", ++m_Written},
        {"t",
         std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - m_Start).count()},
        {"event", RecordedEventName::End}};
    if (summary.is_object())
        AddFields(end, summary);
    WriteLine(end);
    if (m_Out) {
        // Closing writes out what the stream still buffers, so it can fail even when the earlier
        // writes did not.
        m_Out.close();
        if (m_Out.fail() && m_Problem.empty())
            m_Problem = std::strerror(errno);
    } else if (m_Problem.empty()) {
        m_Problem = std::strerror(errno);
    }
    std::lock_guard lock(m_Mutex);
    m_FinishAnswer = m_Problem;
    return m_FinishAnswer;
}
