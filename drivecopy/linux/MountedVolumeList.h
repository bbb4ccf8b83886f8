#pragma once
// The drives of this system: the mounted filesystems, named by their mount point.
#include "drivecopy/VolumeList.h"

#include <filesystem>

// The mounted filesystems listed in a mount table (by default this process's own).
class MountedVolumeList : public IVolumeList {
public:
    explicit MountedVolumeList(std::filesystem::path mountTable = "/proc/self/mounts");

    // Mount points sorted by path, duplicates (stacked or repeated mounts) dropped. A mount
    // point that cannot be written as a wide string is left out: it cannot be named.
    std::vector<std::wstring> DriveNames() const override;

    // f_blocks x f_frsize of the filesystem mounted there.
    std::uint64_t TotalSize(const std::wstring& drive) const override;

private:
    std::filesystem::path m_MountTable;
};
