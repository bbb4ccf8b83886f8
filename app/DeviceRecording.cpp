#include "app/DeviceRecording.h"

#include "app/RecordingTexts.h"
#include "protocol/QueryReports.h"
#include "recording/RecordedDrives.h"

#include <cstdlib>
#include <fstream>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// A recording is only made or replayed with a good table: a bad one stops the front ends first.
DeviceTable TableInForce(const AppSeams& devices)
{
    return devices.deviceTable.table.value_or(BuiltInDeviceTable());
}

}  // namespace

CDeviceRecording::CDeviceRecording(const AppSeams& devices, const DeviceRecordingOptions& options)
    : m_Devices(devices)
{
    // Before anything is read or written: the recording replaces its file.
    if (!options.record.empty()) {
        if (const RecordingTargetProblem target = CheckRecordingTarget(options.record, options.replay);
            target != RecordingTargetProblem::None) {
            m_Problem = RecordingTargetText(options.record, target);
            m_RecordingRefused = true;
            return;
        }
    }
    if (!options.replay.empty()) {
        std::ifstream in(options.replay, std::ios::binary);
        // A file that does not open is turned into the same RecordingProblem that a bad recording
        // gives, so the one check below words both cases.
        RecordingReadResult read =
            in ? ReadRecording(in) : RecordingReadResult(RecordingProblem{RecordingProblemKind::CannotOpen, 0, ""});
        if (const auto* problem = std::get_if<RecordingProblem>(&read)) {
            m_Problem = RecordingProblemText(options.replay, *problem);
            // Neither a replay nor a recorder exists after this return, and Seams() would then
            // give out the machine's own devices. Problem() therefore has to be checked before
            // anything runs on the seams.
            return;
        }
        const RecordedExchange& exchange = std::get<RecordedExchange>(read);
        m_Replay = std::make_unique<CReplayHidBus>(exchange, TableInForce(devices), options.timing, QueryReports());
        // A recording that searched no drive (a receiver's) leaves the machine's drives, as
        // recordings did before drives were replayed.
        if (!exchange.driveScans.empty() || !exchange.driveSizes.empty() || !exchange.driveCopies.empty())
            m_ReplayDrives = std::make_unique<CReplayDrives>(exchange);
    }
    if (!options.record.empty()) {
        RecordingSession session = options.session;
        // Whatever table the options' session held is replaced, so the recording names the same
        // table that a replay is given above.
        session.deviceTable = TableInForce(devices);
        m_Recorder = std::make_unique<CRecorder>(options.record, session);
        // The wrapper sits on the replay when there is one, which is why m_Replay has to be built
        // before this block.
        m_RecordingBus = std::make_unique<CRecordingHidBus>(m_Replay ? *m_Replay : devices.hidBus, *m_Recorder);
        m_RecordingUsb = std::make_unique<CRecordingUsbDeviceList>(
            m_Replay ? m_Replay->UsbDevices() : devices.usbDevices, *m_Recorder);
        m_RecordingVolumes = std::make_unique<CRecordingVolumeList>(
            m_ReplayDrives ? static_cast<const IVolumeList&>(*m_ReplayDrives) : devices.volumes, *m_Recorder);
        const IFileCopy* copy = m_ReplayDrives ? m_ReplayDrives.get() : devices.fileCopy;
        // A null copy means the machine's own in AppSeams, but the recording wrapper needs a real
        // object to pass calls to. The default copy is therefore created here and kept in
        // m_MachineCopy.
        if (copy == nullptr) {
            m_MachineCopy = std::make_unique<FlushedFileCopy>();
            copy = m_MachineCopy.get();
        }
        m_RecordingCopy = std::make_unique<CRecordingFileCopy>(*copy, *m_Recorder);
    }
}

CDeviceRecording::~CDeviceRecording()
{
    // Ends a recording that the front end did not finish itself, with an empty summary. After an
    // earlier Finish this does nothing, and notes first produced here reach nobody.
    Finish();
}

AppSeams CDeviceRecording::Seams() const
{
    AppSeams seams = m_Devices;
    IHidBus* bus = &m_Devices.hidBus;
    IUsbDeviceList* usb = &m_Devices.usbDevices;
    if (m_Replay) {
        bus = m_Replay.get();
        usb = &m_Replay->UsbDevices();
    }
    // Checked after the replay so that the recording wrappers win when both exist. They already
    // lead to the replay, and handing out the replay itself would leave the recording without
    // events.
    if (m_Recorder) {
        bus = m_RecordingBus.get();
        usb = m_RecordingUsb.get();
    }
    // A replay reaches none of the machine's drives: it has the recorded ones.
    const IVolumeList* volumes = &m_Devices.volumes;
    // May stay null when nothing is recorded and no drives are replayed: the user of the seams
    // then takes the machine's flushed copy.
    const IFileCopy* copy = m_Devices.fileCopy;
    if (m_ReplayDrives) {
        volumes = m_ReplayDrives.get();
        copy = m_ReplayDrives.get();
    }
    if (m_Recorder) {
        volumes = m_RecordingVolumes.get();
        copy = m_RecordingCopy.get();
    }
    return AppSeams{*bus, *usb, m_Replay ? nullptr : m_Devices.watcher, *volumes, m_Devices.stagingFolders, copy,
                    m_Devices.deviceTable, m_Devices.deviceTableLocations, m_Devices.replySilenceLimit,
                    // A replay writes to no device: nothing to keep the machine up for.
                    m_Replay ? nullptr : m_Devices.shutdownBlocker};
}

std::vector<std::wstring> CDeviceRecording::Notices() const
{
    if (!m_Recorder)
        return {};
    return {RecordingNoticeText(m_Recorder->File())};
}

std::vector<std::wstring> CDeviceRecording::Finish(const nlohmann::json& summary)
{
    // A second call returns the notes of the first and ignores its summary, so the recorder is
    // finished once even though the destructor calls this too.
    if (m_Finished)
        return m_FinishNotes;
    m_Finished = true;
    if (m_Recorder) {
        const std::string problem = m_Recorder->Finish(summary);
        if (!problem.empty())
            m_FinishNotes.push_back(RecordingNotWrittenText(problem));
    }
    if (m_Replay)
        if (const std::optional<ReplayMismatch> mismatch = m_Replay->Mismatch())
            m_FinishNotes.push_back(ReplayMismatchText(*mismatch));
    if (m_ReplayDrives)
        if (const std::optional<ReplayDriveCopyMismatch> mismatch = m_ReplayDrives->Mismatch())
            m_FinishNotes.push_back(ReplayDriveCopyMismatchText(*mismatch));
    return m_FinishNotes;
}

namespace {

std::filesystem::path EnvironmentPath(const char* name)
{
#ifdef _WIN32
    // In UTF-16, so that any file name arrives whole.
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    // With no buffer the call returns the length including the terminating null, or 0 for an unset
    // variable. The second call returns the length without it: for "a.rec" size is 6, and the
    // resize leaves 5 characters.
    const DWORD size = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(wide.c_str(), value.data(), size));
    return value;
#else
    const char* value = std::getenv(name);
    return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
#endif
}

}  // namespace

DeviceRecordingOptions DeviceRecordingFromEnvironment()
{
    DeviceRecordingOptions options;
    options.record = EnvironmentPath("ORVANE_RECORD");
    options.replay = EnvironmentPath("ORVANE_REPLAY");
    // Only the exact word "recorded" keeps the gaps; an unset variable gives an empty path, which
    // compares unequal.
    options.timing =
        EnvironmentPath("ORVANE_REPLAY_TIMING") == "recorded" ? ReplayTiming::Recorded : ReplayTiming::Immediate;
    options.session.source = options.replay.empty() ? "machine" : "replay";
    return options;
}
