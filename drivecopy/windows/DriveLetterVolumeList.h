#pragma once
// The drives of this system: the drive letters A to Z, named "E:" and so on.
#include "drivecopy/VolumeList.h"

class DriveLetterVolumeList : public IVolumeList {
public:
    // The letters GetLogicalDrives reports, in alphabetical order.
    std::vector<std::wstring> DriveNames() const override;

    // The total size GetDiskFreeSpaceExW reports for the drive's root folder; 0 when it cannot
    // be asked (an empty card reader or disc drive, a letter with no drive). No system error
    // box is raised meanwhile.
    std::uint64_t TotalSize(const std::wstring& drive) const override;
};
