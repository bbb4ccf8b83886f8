#pragma once
// Recording and replaying the device exchange for one run of a front end: puts a replay of a
// recorded exchange in place of the machine's HID bus, USB device list and drives, and notes every
// event at the device seams (and what the drive copy found) in a recording, as asked. Either,
// both or neither. The front ends tell the user what Notices and Finish give.
#include "app/AppSeams.h"
#include "recording/Recorder.h"
#include "recording/RecordingHidBus.h"
#include "recording/ReplayDrives.h"
#include "recording/ReplayHidBus.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct DeviceRecordingOptions {
    std::filesystem::path record;  // empty: nothing is recorded
    std::filesystem::path replay;  // empty: the devices given are used
    ReplayTiming timing = ReplayTiming::Immediate;
    RecordingSession session;
};

class CDeviceRecording {
public:
    // devices: the seams to use when nothing is replayed; they outlive this object.
    CDeviceRecording(const AppSeams& devices, const DeviceRecordingOptions& options);
    ~CDeviceRecording();
    CDeviceRecording(const CDeviceRecording&) = delete;
    CDeviceRecording& operator=(const CDeviceRecording&) = delete;

    // Why the recording to replay cannot be used, or why the recording may not be written where
    // it was pointed (then nothing has been read or written); empty when both can go ahead (or
    // neither was asked for).
    const std::wstring& Problem() const { return m_Problem; }
    // The problem is the recording's file: one that is not a recording of this tool, no file, or
    // the recording being replayed (a mistyped command line rather than a bad recording).
    bool RecordingRefused() const { return m_RecordingRefused; }

    // The seams to run on. A replay follows no device changes: the watcher is left out.
    AppSeams Seams() const;

    // What the user is told before anything runs: that a recording holds the firmware bytes.
    std::vector<std::wstring> Notices() const;

    // Ends the recording with the session's summary; what the user is told at the end: a
    // recording that could not be written, a replay that differed from its recording.
    std::vector<std::wstring> Finish(const nlohmann::json& summary = nlohmann::json::object());

    // The replay, when one runs.
    const CReplayHidBus* Replay() const { return m_Replay.get(); }
    // The recorded drives, when the replayed recording searched any.
    const CReplayDrives* ReplayDrives() const { return m_ReplayDrives.get(); }

private:
    AppSeams m_Devices;
    std::wstring m_Problem;
    bool m_RecordingRefused = false;
    std::unique_ptr<CReplayHidBus> m_Replay;
    std::unique_ptr<CReplayDrives> m_ReplayDrives;
    std::unique_ptr<CRecorder> m_Recorder;
    std::unique_ptr<CRecordingHidBus> m_RecordingBus;
    std::unique_ptr<CRecordingUsbDeviceList> m_RecordingUsb;
    std::unique_ptr<IVolumeList> m_RecordingVolumes;
    std::unique_ptr<IFileCopy> m_MachineCopy;
    std::unique_ptr<IFileCopy> m_RecordingCopy;
    bool m_Finished = false;
    std::vector<std::wstring> m_FinishNotes;
};

// The options that the windows take from the environment: ORVANE_RECORD (file), ORVANE_REPLAY
// (file) and ORVANE_REPLAY_TIMING ("recorded" keeps the gaps; anything else answers at once).
DeviceRecordingOptions DeviceRecordingFromEnvironment();
