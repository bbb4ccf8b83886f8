/*
 * Plays recorded drive searches, sizes and copies back to the drive copy, each from its own
 * position in the recording, all under one mutex. Searches and sizes repeat their last answer once
 * they run out, while copies must match one for one: the first that differs is kept and makes
 * every later copy fail.
 */
#include "recording/ReplayDrives.h"

#include <algorithm>

CReplayDrives::CReplayDrives(const RecordedExchange& exchange)
    : m_Scans(exchange.driveScans)
    , m_Sizes(exchange.driveSizes)
    , m_Copies(exchange.driveCopies)
    , m_SizesServed(exchange.driveSizes.size(), 0)
{
}

std::vector<std::wstring> CReplayDrives::DriveNames() const
{
    const std::lock_guard lock(m_Lock);
    if (m_Scans.empty())
        return {};
    const std::size_t scan = std::min(m_NextScan, m_Scans.size() - 1);
    ++m_NextScan;
    return m_Scans[scan];
}

std::uint64_t CReplayDrives::TotalSize(const std::wstring& drive) const
{
    const std::lock_guard lock(m_Lock);
    // The first of the drive's recorded sizes not served yet, else its last one.
    std::optional<std::size_t> last;
    for (std::size_t i = 0; i < m_Sizes.size(); ++i) {
        if (m_Sizes[i].drive != drive)
            continue;
        last = i;
        // With sizes recorded as E 100, F 50, E 80, asking for E gives 100, then 80, then 80
        // again; F's turn is untouched.
        if (m_SizesServed[i] == 0) {
            m_SizesServed[i] = 1;
            return m_Sizes[i].size;
        }
    }
    return last ? m_Sizes[*last].size : 0;
}

bool CReplayDrives::CopyToDrive(std::span<const std::uint8_t> image, const std::wstring& drive,
                                const std::wstring& name) const
{
    const std::lock_guard lock(m_Lock);
    if (m_Mismatch)
        return false;  // the replay has ended
    const RecordedDriveCopy asked{0, drive, name, image.size(), false};
    if (m_NextCopy >= m_Copies.size()) {
        m_Mismatch = ReplayDriveCopyMismatch{0, {}, asked};
        return false;
    }
    const RecordedDriveCopy& recorded = m_Copies[m_NextCopy++];
    if (recorded.length != asked.length || recorded.drive != asked.drive || recorded.file != asked.file) {
        m_Mismatch = ReplayDriveCopyMismatch{recorded.event, recorded, asked};
        return false;
    }
    // A recorded copy that failed returns false as well, but leaves no mismatch, so only
    // Mismatch() tells the two apart.
    return recorded.copied;
}

std::optional<ReplayDriveCopyMismatch> CReplayDrives::Mismatch() const
{
    const std::lock_guard lock(m_Lock);
    return m_Mismatch;
}
