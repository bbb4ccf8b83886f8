#pragma once
// CReplayDrives: the drives a recording found, in place of the machine's. The drive copy
// searches the recorded drives with their recorded sizes; a copy onto a drive is compared with
// the recorded one (the image's length, the drive and the file's name) and ends as it ended
// then. No drive is written, so a recorded drive-copy problem shows on any machine.
//
// A copy that differs from the recorded one, or one more than the recording holds, fails, and
// Mismatch() names it. Thread-safe.
#include "drivecopy/FileCopy.h"
#include "drivecopy/VolumeList.h"
#include "recording/RecordingReader.h"

#include <mutex>
#include <optional>
#include <vector>

struct ReplayDriveCopyMismatch {
    std::uint64_t event = 0;  // the recorded copy it was compared with; 0 beyond the recording's end
    RecordedDriveCopy expected;  // empty beyond the end
    RecordedDriveCopy copied;  // as it was asked for now (its result unknown: nothing is copied)
};

class CReplayDrives : public IVolumeList, public IFileCopy {
public:
    explicit CReplayDrives(const RecordedExchange& exchange);

    // The recorded searches in order, the last one again once they run out; none when the
    // recording searched no drive.
    std::vector<std::wstring> DriveNames() const override;
    // The drive's recorded sizes in order, the last one again once they run out; 0 for a drive
    // the recording never asked (as for a drive that does not answer).
    std::uint64_t TotalSize(const std::wstring& drive) const override;
    // The next recorded copy's result when this one is the same; false otherwise.
    bool CopyToDrive(std::span<const std::uint8_t> image, const std::wstring& drive,
                     const std::wstring& name) const override;

    std::optional<ReplayDriveCopyMismatch> Mismatch() const;

private:
    const std::vector<std::vector<std::wstring>> m_Scans;
    const std::vector<RecordedDriveSize> m_Sizes;
    const std::vector<RecordedDriveCopy> m_Copies;

    mutable std::mutex m_Lock;
    mutable std::size_t m_NextScan = 0;  // guarded by m_Lock
    mutable std::vector<std::size_t> m_SizesServed;  // per entry of m_Sizes; guarded by m_Lock
    mutable std::size_t m_NextCopy = 0;  // guarded by m_Lock
    mutable std::optional<ReplayDriveCopyMismatch> m_Mismatch;  // guarded by m_Lock
};
