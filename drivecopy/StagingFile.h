#pragma once
// The staging file "1.dat" in the program's folder: it receives the drive-copy image before
// the copy and stays in place afterwards.
#include <cstdint>
#include <filesystem>
#include <span>

// The folder that holds the running program (from /proc/self/exe; GetModuleFileNameW cut
// before its last backslash on Windows). Empty when it cannot be read.
std::filesystem::path ProgramFolder();

enum class StagingResult {
    Written,
    Busy,  // another run, in this process or another one, is using the staging file
    Failed,  // the file cannot be created or written
};

// Owns the staging file for one run. While the object lives it holds the file exclusively
// for writing (a lock on Linux, the share mode on Windows), so that a second run cannot
// overwrite the image that the first is copying.
class CStagingFile {
public:
    explicit CStagingFile(std::filesystem::path path);
    ~CStagingFile();
    CStagingFile(const CStagingFile&) = delete;
    CStagingFile& operator=(const CStagingFile&) = delete;

    // Locks the file, then empties it and writes exactly the given bytes. The lock comes
    // before the file is emptied: a busy file is left as the other run wrote it.
    StagingResult Write(std::span<const std::uint8_t> image);

    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
    // The open file, -1 while none: a descriptor, or on Windows a HANDLE's value (whose
    // INVALID_HANDLE_VALUE is -1 too).
    std::intptr_t m_Descriptor = -1;
};
