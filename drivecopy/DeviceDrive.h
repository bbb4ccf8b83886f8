#pragma once
// The device's drive is known by its total size alone: 104 KiB.
#include "drivecopy/VolumeList.h"

#include <cstdint>
#include <string>

constexpr std::uint64_t DeviceDriveSize = 106496;  // 0x1A000, 104 KiB

// A size qualifies when, rounded down to a multiple of 1024, it is 104 KiB, that is when it
// lies between 106496 and 107519 bytes.
constexpr bool IsDeviceDriveSize(std::uint64_t totalBytes)
{
    return (totalBytes & ~std::uint64_t{1023}) == DeviceDriveSize;
}

// The first drive in search order whose size qualifies, or an empty string. Each drive is
// asked once and the search stops at the first that qualifies.
std::wstring FindDeviceDrive(const IVolumeList& volumes);
