/*
 * Returns the first listed drive whose size fits, or an empty name.
 */
#include "drivecopy/DeviceDrive.h"

std::wstring FindDeviceDrive(const IVolumeList& volumes)
{
    for (const std::wstring& drive : volumes.DriveNames()) {
        if (IsDeviceDriveSize(volumes.TotalSize(drive)))
            return drive;
    }
    return {};
}
