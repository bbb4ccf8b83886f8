#pragma once
// The drives of this system: the drive letters A to Z, named "E:" and so on.
#include "drivecopy/BoundedSizeQuery.h"
#include "drivecopy/VolumeList.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DriveLetterVolumeList : public IVolumeList {
public:
    // The total size of the drive whose root folder ("E:\") is given; 0 when it cannot be asked.
    using SizeQuery = std::function<std::uint64_t(const std::wstring& root)>;

    // GetDiskFreeSpaceExW by default. A size query runs on a thread of its own and is waited
    // for at most answerLimit (see TotalSize).
    explicit DriveLetterVolumeList(SizeQuery query = DiskFreeSpaceSize,
                                   std::chrono::milliseconds answerLimit = std::chrono::seconds(1));

    // The letters GetLogicalDrives reports, in alphabetical order.
    std::vector<std::wstring> DriveNames() const override;

    // The size the query gives for the drive's root folder. A drive that does not answer within
    // the limit (a mapped network drive whose server is gone) counts as 0, and while that query
    // still hangs the drive is not asked again: the drive-copy worker goes on and ends, so
    // closing the window never waits on it.
    std::uint64_t TotalSize(const std::wstring& drive) const override;

    // GetDiskFreeSpaceExW's total size; 0 when it fails (an empty card reader or disc drive, a
    // letter with no drive). No system error box is raised meanwhile.
    static std::uint64_t DiskFreeSpaceSize(const std::wstring& root);

private:
    SizeQuery m_Query;
    CBoundedSizeQuery m_Asking;
};
