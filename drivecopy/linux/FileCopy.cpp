#include "drivecopy/FileCopy.h"

#include "common/FileCloser.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace {

std::optional<std::vector<char>> ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return std::nullopt;
    return bytes;
}

// Makes the new directory entry durable too. Some filesystems refuse fsync on a directory;
// the file's own data is already synced then, so that is not a failed copy.
void SyncFolder(const std::filesystem::path& folder)
{
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}

} // namespace

bool FlushedFileCopy::CopyFlushed(const std::filesystem::path& source,
                                  const std::filesystem::path& destination) const
{
    const auto bytes = ReadWholeFile(source);
    if (!bytes)
        return false;

    UniqueFile file(std::fopen(destination.c_str(), "wb"));
    if (!file)
        return false;
    const bool written = std::fwrite(bytes->data(), 1, bytes->size(), file.get()) == bytes->size()
        && std::fflush(file.get()) == 0 && fsync(fileno(file.get())) == 0;
    // Synced pages are clean; dropping them makes a later read-back come from the device.
    if (written)
        posix_fadvise(fileno(file.get()), 0, 0, POSIX_FADV_DONTNEED);
    // Some filesystems report a full device only when the file is closed.
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed)
        return false;

    SyncFolder(destination.parent_path());
    return true;
}

bool SameFileContents(const std::filesystem::path& first, const std::filesystem::path& second)
{
    const auto firstBytes = ReadWholeFile(first);
    const auto secondBytes = ReadWholeFile(second);
    return firstBytes && secondBytes && *firstBytes == *secondBytes;
}
