#pragma once
// Putting the staged image onto the device's drive. The copy is done by the program itself,
// never by a command interpreter, so no path can change what is run.
#include "drivecopy/DeviceDrive.h"

#include <cstdint>
#include <span>
#include <string>

class IFileCopy {
public:
    virtual ~IFileCopy() = default;

    // Writes image as the file `name` in the root folder of `drive` (a name from the volume
    // list), replacing an earlier file of that name. The copy is bound to the filesystem that
    // is mounted there when the root folder is opened, once: the file is created relative to
    // that open folder, never by a path looked up again. True only when
    //   - the folder and the file both sit on that one filesystem, and its total size passes
    //     the drive-size rule (a drive unmounted since the search leaves the bare folder of
    //     the host's disk, which does not pass);
    //   - every byte was written and flushed to the device, and reading the file back gives
    //     exactly the image.
    // A symbolic link named `name` is never followed and anything there that is not a regular
    // file is refused (false, left as it is). An earlier file is emptied only when the image
    // fits in its place (the free space plus the room the file holds); otherwise it stays as it
    // was. On failure the file is removed only when this call created or emptied it; a file it
    // could not open stays as it was.
    virtual bool CopyToDrive(std::span<const std::uint8_t> image, const std::wstring& drive,
                             const std::wstring& name) const = 0;
};

// The copy on the system the program runs on (drivecopy/<platform>/FileCopy.cpp).
class FlushedFileCopy : public IFileCopy {
public:
    // Which total sizes count as the device's filesystem. The device's rule unless a test
    // copies into a plain folder that stands in for the drive.
    using DriveSizeRule = bool (*)(std::uint64_t totalBytes);
    explicit FlushedFileCopy(DriveSizeRule isDeviceDrive = IsDeviceDriveSize);

    bool CopyToDrive(std::span<const std::uint8_t> image, const std::wstring& drive,
                     const std::wstring& name) const override;

private:
    DriveSizeRule m_IsDeviceDrive;
};
