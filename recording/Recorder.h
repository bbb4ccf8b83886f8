#pragma once
// CRecorder: the recording of one session's exchange at the device seam, written as JSON Lines
// (recording/RecordingFormat.h). Events are kept in memory and written in batches by a writer
// thread of its own, so no event waits for the disk; the reports on the streaming path are
// kept without any formatting. A file that cannot be written never stops the session: the
// events are dropped and Finish says why. Thread-safe.
#include "device/DeviceTable.h"
#include "device/HidBus.h"

#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct RecordingSession {
    DeviceTable deviceTable = BuiltInDeviceTable();  // the table in force, for the header
    std::string source;  // what the devices were: "machine", "emulated receiver"
    nlohmann::json command = nlohmann::json::array();  // the command line, when a terminal took it
};

class CRecorder {
public:
    // Creates (or empties) the file and writes the header: the tool's version, the platform,
    // the device table in force, the start time, the format's version and the session.
    CRecorder(const std::filesystem::path& file, const RecordingSession& session);
    // Finishes the recording when Finish has not.
    ~CRecorder();
    CRecorder(const CRecorder&) = delete;
    CRecorder& operator=(const CRecorder&) = delete;

    void NoteWrite(std::uint32_t handle, const std::uint8_t* report, std::size_t length, HidWriteResult result,
                   const std::string& reason);
    void NoteRead(std::uint32_t handle, HidReadResult result, const std::uint8_t* report, std::size_t length,
                  const std::string& reason);
    // Any other event: its name and its fields.
    void NoteEvent(const char* name, nlohmann::json fields);

    // Writes the end line with the session's summary and closes the file; events noted later
    // are dropped. Empty when the whole recording was written, else why not. Once; later calls
    // give the first call's answer.
    std::string Finish(nlohmann::json summary = nlohmann::json::object());

    const std::filesystem::path& File() const { return m_File; }

private:
    struct Pending {
        std::chrono::steady_clock::time_point at;
        const char* name = nullptr;
        nlohmann::json fields;  // null for a report
        std::uint32_t handle = 0;
        int result = 0;
        std::size_t length = 0;
        std::array<std::uint8_t, 64> bytes{};
        std::string reason;
    };

    // A report written or read, kept unformatted on the streaming path.
    void NoteReport(const char* name, std::uint32_t handle, int result, const char* resultName,
                    const std::uint8_t* report, std::size_t length, const std::string& reason);
    void Note(Pending event);
    void WriterLoop();
    void WriteBatch(std::vector<Pending>& batch);
    void WriteReport(const Pending& event, std::uint64_t number, long long offset);
    void WriteLine(const nlohmann::ordered_json& line);

    const std::filesystem::path m_File;
    const std::chrono::steady_clock::time_point m_Start = std::chrono::steady_clock::now();

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::vector<Pending> m_Pending;  // guarded by m_Mutex
    bool m_Stopping = false;  // guarded by m_Mutex
    bool m_Finished = false;  // guarded by m_Mutex
    std::string m_FinishAnswer;  // guarded by m_Mutex

    // Used by the writer thread only, and by Finish once the thread has ended.
    std::ofstream m_Out;
    std::uint64_t m_Written = 0;  // events numbered so far
    std::string m_Line;  // the report line being put together
    std::string m_Problem;
    std::thread m_Writer;
};
