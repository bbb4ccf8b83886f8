#pragma once
// Copying the staged image onto the device's drive. The copy is done by the program itself,
// never by a command interpreter, so no path can change what is run.
#include <filesystem>

class IFileCopy {
public:
    virtual ~IFileCopy() = default;

    // Copies source to destination, replacing it. True only when every byte was written and
    // flushed to the device.
    virtual bool CopyFlushed(const std::filesystem::path& source,
                             const std::filesystem::path& destination) const = 0;
};

// The copy through the standard library's file functions, synced to the device with fsync.
// The source is read whole before the destination is opened, so copying a file onto
// itself loses nothing.
class FlushedFileCopy : public IFileCopy {
public:
    bool CopyFlushed(const std::filesystem::path& source,
                     const std::filesystem::path& destination) const override;
};

// True when both files can be read and hold the same bytes.
bool SameFileContents(const std::filesystem::path& first, const std::filesystem::path& second);
