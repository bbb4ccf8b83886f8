#include "drivecopy/FileCopy.h"

#include "common/WidePath.h"
#include "drivecopy/windows/QuietDriveErrors.h"
#include "drivecopy/windows/WindowsFile.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

// The root folder of a drive name: "E:" alone names the drive's current folder, the root is meant.
std::optional<std::filesystem::path> DriveRoot(const std::wstring& drive)
{
    auto root = PathFromWide(drive);
    if (!root || root->empty())
        return std::nullopt;
    if (root->has_root_name() && !root->has_root_directory())
        *root += std::filesystem::path::preferred_separator;
    return root;
}

// The volume the open handle's file sits on, and the file's identity on it.
std::optional<BY_HANDLE_FILE_INFORMATION> Identity(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    return information;
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& first, const BY_HANDLE_FILE_INFORMATION& second)
{
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh
           && first.nFileIndexLow == second.nFileIndexLow;
}

// True when the volume mounted at root is the one the open root folder sits on and its total
// size passes the rule. The size can only be asked by path; the serial numbers tie that
// answer to the folder this copy holds open.
bool OnDeviceVolume(HANDLE folder, const std::filesystem::path& root, FlushedFileCopy::DriveSizeRule isDeviceDrive)
{
    DWORD handleSerial = 0;
    DWORD pathSerial = 0;
    ULARGE_INTEGER total{};
    // The mount point of the volume the path leads to (the drive's root, or a folder's volume).
    wchar_t volume[MAX_PATH + 1]{};
    return GetVolumeInformationByHandleW(folder, nullptr, 0, &handleSerial, nullptr, nullptr, nullptr, 0)
           && GetVolumePathNameW(root.c_str(), volume, MAX_PATH)
           && GetVolumeInformationW(volume, nullptr, 0, &pathSerial, nullptr, nullptr, nullptr, 0)
           && handleSerial == pathSerial && GetDiskFreeSpaceExW(root.c_str(), nullptr, &total, nullptr)
           && isDeviceDrive(total.QuadPart);
}

// Opens the file for writing without following a reparse point (a link or junction there is
// opened itself, found and refused). created tells whether this call made it. Anything that is
// not a plain file on disk is refused; a folder cannot be opened this way at all.
WindowsFile OpenDriveFile(const std::filesystem::path& path, bool& created)
{
    const DWORD access = GENERIC_READ | GENERIC_WRITE | DELETE;
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    WindowsFile file(CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, CREATE_NEW, flags, nullptr));
    created = file.Valid();
    if (!created && GetLastError() == ERROR_FILE_EXISTS)
        file = WindowsFile(CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING, flags, nullptr));
    const auto information = file.Valid() ? Identity(file.Get()) : std::nullopt;
    if (!information || GetFileType(file.Get()) != FILE_TYPE_DISK
        || (information->dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        return WindowsFile();
    return file;
}

// True when the image fits on the volume once the open file is emptied: the room the file
// holds now counts, and the image takes whole clusters where the volume tells their size.
bool ImageFits(const std::filesystem::path& root, HANDLE file, std::size_t imageLength)
{
    ULARGE_INTEGER available{};
    FILE_STANDARD_INFO standard{};
    if (!GetDiskFreeSpaceExW(root.c_str(), &available, nullptr, nullptr)
        || !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard))
        return false;
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD clusters = 0;
    std::uint64_t cluster = 1;
    if (GetDiskFreeSpaceW(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)
        && sectorsPerCluster != 0 && bytesPerSector != 0)
        cluster = std::uint64_t{sectorsPerCluster} * bytesPerSector;
    const std::uint64_t room = available.QuadPart + static_cast<std::uint64_t>(standard.AllocationSize.QuadPart);
    return (imageLength + cluster - 1) / cluster * cluster <= room;
}

bool WriteAll(HANDLE file, std::span<const std::uint8_t> bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        DWORD step = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1 << 20));
        if (!WriteFile(file, bytes.data() + written, wanted, &step, nullptr) || step == 0)
            return false;
        written += step;
    }
    return true;
}

// Reads the file back past the system's cache (FILE_FLAG_NO_BUFFERING), so the bytes come
// from the device, through a second handle that must be the very file written. Unbuffered
// reads take whole sectors into sector-aligned memory: the buffer comes page-aligned from
// VirtualAlloc and is read in steps of 64 KiB.
bool ReadsBackAs(const std::filesystem::path& path, const BY_HANDLE_FILE_INFORMATION& written,
                 std::span<const std::uint8_t> image)
{
    const WindowsFile file(CreateFileW(path.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_NO_BUFFERING | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    const auto information = file.Valid() ? Identity(file.Get()) : std::nullopt;
    LARGE_INTEGER size{};
    if (!information || !SameFile(*information, written) || !GetFileSizeEx(file.Get(), &size)
        || static_cast<std::uint64_t>(size.QuadPart) != image.size())
        return false;
    constexpr DWORD Step = 64 * 1024;
    const std::size_t capacity = (image.size() / Step + 1) * Step;
    void* const memory = VirtualAlloc(nullptr, capacity, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (memory == nullptr)
        return false;
    std::size_t got = 0;
    bool ok = true;
    while (got + Step <= capacity) {
        DWORD read = 0;
        ok = ReadFile(file.Get(), static_cast<char*>(memory) + got, Step, &read, nullptr) != 0;
        got += read;
        if (!ok || read < Step)
            break;  // the end of the file, or a failed read
    }
    ok = ok && got == image.size() && std::memcmp(memory, image.data(), image.size()) == 0;
    VirtualFree(memory, 0, MEM_RELEASE);
    return ok;
}

// Deletes the open file itself, by its handle: never another entry that took its name.
void RemoveOwnFile(HANDLE file)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace

FlushedFileCopy::FlushedFileCopy(DriveSizeRule isDeviceDrive)
    : m_IsDeviceDrive(isDeviceDrive)
{
}

bool FlushedFileCopy::CopyToDrive(std::span<const std::uint8_t> image, const std::wstring& drive,
                                  const std::wstring& name) const
{
    const auto root = DriveRoot(drive);
    const auto fileName = PathFromWide(name);
    if (!root || !fileName || fileName->empty() || fileName->has_parent_path() || fileName->has_root_name())
        return false;

    // Runs on the drive-copy worker: a medium gone from the drive (a card pulled since the
    // search) makes every step below fail quietly, never wait on the system's "no disk" box.
    QuietDriveErrors quiet;

    // The root folder stays open for the whole copy; the drive's volume is told by it.
    const WindowsFile folder(CreateFileW(root->c_str(), FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const auto folderInformation = folder.Valid() ? Identity(folder.Get()) : std::nullopt;
    if (!folderInformation || !OnDeviceVolume(folder.Get(), *root, m_IsDeviceDrive))
        return false;

    const std::filesystem::path path = *root / *fileName;
    bool created = false;
    WindowsFile file = OpenDriveFile(path, created);
    if (!file.Valid())
        return false;  // nothing was changed: whatever is there stays
    const auto fileInformation = Identity(file.Get());
    if (!fileInformation)
        return false;

    const bool sameVolume = fileInformation->dwVolumeSerialNumber == folderInformation->dwVolumeSerialNumber;
    // An earlier file is emptied only when the image fits in its place: an image that cannot fit
    // would leave neither the old file nor the new one. From the truncation on, the file is
    // this run's to clean up.
    const bool fits = sameVolume && ImageFits(*root, file.Get(), image.size());
    const bool emptied = fits && (created || SetEndOfFile(file.Get()));
    bool copied = emptied && image.size() <= MAXDWORD && WriteAll(file.Get(), image) && FlushFileBuffers(file.Get());
    copied = copied && ReadsBackAs(path, *fileInformation, image);

    if (!copied && (created || emptied))
        RemoveOwnFile(file.Get());
    // Some file systems report a full device only when the file is closed.
    return file.Close() && copied;
}
