#pragma once
// The drives that may be the device, in the order they are searched, and their sizes.
//
// On Windows the drives are the letters A to Z in that order, each named with "%c:"
// (for example E:), and a drive's total size is total clusters x bytes per sector x
// sectors per cluster from GetDiskFreeSpaceW (0 when the call fails, as for an empty card
// reader). Here they are the mounted filesystems in mount-point path order, named by their
// mount point, with the total size from statvfs; network, FUSE, automount and pseudo
// filesystems are left out (drivecopy/linux/MountedVolumeList.h has the list).
//
// Asking a drive must never hold the caller for good: a drive that does not answer within a
// short limit counts as size 0, so the drive-copy worker ends and closing the window can
// join it.
#include <cstdint>
#include <string>
#include <vector>

class IVolumeList {
public:
    virtual ~IVolumeList() = default;

    // Drive names in search order, each once.
    virtual std::vector<std::wstring> DriveNames() const = 0;

    // Total size of the named drive in bytes; 0 when it cannot be asked or does not answer.
    virtual std::uint64_t TotalSize(const std::wstring& drive) const = 0;
};

// blocks x blockSize, or the largest value when the product does not fit: a size that
// large is never the device's.
std::uint64_t TotalBytes(std::uint64_t blocks, std::uint64_t blockSize);

// The drives of the system the program runs on, in search order.
const IVolumeList& SystemVolumes();
