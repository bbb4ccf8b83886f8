#include "drivecopy/FileCopy.h"

#include "common/WidePath.h"
#include "drivecopy/VolumeList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// A descriptor that closes itself.
class Descriptor {
public:
    explicit Descriptor(int descriptor = -1)
        : m_Descriptor(descriptor)
    {
    }
    ~Descriptor() { Close(); }
    Descriptor(Descriptor&& other) noexcept
        : m_Descriptor(std::exchange(other.m_Descriptor, -1))
    {
    }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            Close();
            m_Descriptor = std::exchange(other.m_Descriptor, -1);
        }
        return *this;
    }

    int Get() const { return m_Descriptor; }
    bool Valid() const { return m_Descriptor >= 0; }
    // Closes now; false when the close reports an error (some filesystems report a full
    // device only then).
    bool Close()
    {
        const int descriptor = m_Descriptor;
        m_Descriptor = -1;
        return descriptor < 0 || close(descriptor) == 0;
    }

private:
    int m_Descriptor;
};

// True when the open descriptor sits on a filesystem whose total size passes the rule.
bool OnDeviceFilesystem(int descriptor, FlushedFileCopy::DriveSizeRule isDeviceDrive)
{
    struct statvfs info {};
    return fstatvfs(descriptor, &info) == 0 && isDeviceDrive(TotalBytes(info.f_blocks, info.f_frsize));
}

// True when the image fits on the folder's filesystem once the file is emptied: the room the
// file holds now counts, and the image takes whole blocks.
bool ImageFits(int folder, const struct stat& file, std::size_t imageLength)
{
    struct statvfs info {};
    if (fstatvfs(folder, &info) != 0 || info.f_frsize == 0)
        return false;
    const std::uint64_t block = info.f_frsize;
    const std::uint64_t room = std::uint64_t{info.f_bavail} * block + std::uint64_t(file.st_blocks) * 512;
    return (imageLength + block - 1) / block * block <= room;
}

bool WriteAll(int descriptor, std::span<const std::uint8_t> bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result =
            pwrite(descriptor, bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        written += static_cast<std::size_t>(result);
    }
    return true;
}

// Reads the file back through the same descriptor after its cached pages were dropped, so
// the bytes come from the device; true when they are exactly the image.
bool ReadsBackAs(int descriptor, std::span<const std::uint8_t> image)
{
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || static_cast<std::uint64_t>(status.st_size) != image.size())
        return false;
    std::vector<std::uint8_t> back(image.size());
    std::size_t read = 0;
    while (read < back.size()) {
        const ssize_t result = pread(descriptor, back.data() + read, back.size() - read, static_cast<off_t>(read));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        read += static_cast<std::size_t>(result);
    }
    return std::memcmp(back.data(), image.data(), image.size()) == 0;
}

// Opens the file `name` in the open folder for writing without following a link and without
// blocking on a FIFO or device. created tells whether this call made it; an existing entry
// that is not a regular file is refused.
Descriptor OpenDriveFile(int folder, const char* name, bool& created)
{
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    Descriptor file(openat(folder, name, flags | O_CREAT | O_EXCL, 0644));
    created = file.Valid();
    if (!created && errno == EEXIST)
        file = Descriptor(openat(folder, name, flags));
    struct stat status {};
    if (!file.Valid() || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return Descriptor();
    return file;
}

// Removes the entry `name` only while it still is the file this run wrote.
void RemoveOwnFile(int folder, const char* name, const struct stat& own)
{
    struct stat entry {};
    if (fstatat(folder, name, &entry, AT_SYMLINK_NOFOLLOW) == 0 && own.st_dev == entry.st_dev
        && own.st_ino == entry.st_ino)
        unlinkat(folder, name, 0);
}

}  // namespace

FlushedFileCopy::FlushedFileCopy(DriveSizeRule isDeviceDrive)
    : m_IsDeviceDrive(isDeviceDrive)
{
}

bool FlushedFileCopy::CopyToDrive(std::span<const std::uint8_t> image, const std::wstring& drive,
                                  const std::wstring& name) const
{
    const auto root = PathFromWide(drive);
    const auto fileName = PathFromWide(name);
    if (!root || !fileName || root->empty() || fileName->empty() || fileName->has_parent_path())
        return false;

    // The one lookup of the drive's path: everything after it goes through this descriptor.
    const Descriptor folder(open(root->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat folderStatus {};
    if (!folder.Valid() || fstat(folder.Get(), &folderStatus) != 0
        || !OnDeviceFilesystem(folder.Get(), m_IsDeviceDrive))
        return false;

    bool created = false;
    Descriptor file = OpenDriveFile(folder.Get(), fileName->c_str(), created);
    if (!file.Valid())
        return false;  // nothing was changed: whatever is there stays

    struct stat fileStatus {};
    if (fstat(file.Get(), &fileStatus) != 0)
        return false;  // cannot happen on an open descriptor; without its identity nothing is removed
    const bool sameFilesystem =
        fileStatus.st_dev == folderStatus.st_dev && OnDeviceFilesystem(file.Get(), m_IsDeviceDrive);
    // An earlier file is emptied only when the image fits in its place: an image that cannot fit
    // would leave neither the old file nor the new one. From the truncation on, the file is
    // this run's to clean up.
    const bool fits = sameFilesystem && ImageFits(folder.Get(), fileStatus, image.size());
    const bool emptied = fits && (created || ftruncate(file.Get(), 0) == 0);
    bool copied = emptied && WriteAll(file.Get(), image) && fsync(file.Get()) == 0;
    if (copied) {
        // Synced pages are clean; dropping them makes the read-back come from the device.
        posix_fadvise(file.Get(), 0, 0, POSIX_FADV_DONTNEED);
        copied = ReadsBackAs(file.Get(), image);
    }
    copied = file.Close() && copied;

    if (!copied && (created || emptied))
        RemoveOwnFile(folder.Get(), fileName->c_str(), fileStatus);
    // Makes the directory entry durable too (or its removal). Some filesystems refuse fsync
    // on a directory; the file's own data is synced then, so that is not a failed copy.
    fsync(folder.Get());
    return copied;
}
