#pragma once
// The staging file "1.dat": it receives the drive-copy image before the copy and stays in
// place afterwards.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

// The folder that holds the running program (from /proc/self/exe; GetModuleFileNameW cut
// before its last backslash on Windows). Empty when it cannot be read.
std::filesystem::path ProgramFolder();

// The folders the staging file may go to on this machine, in the order they are tried; the
// first in which it can be written is used. On Linux only the user's state folder,
// $XDG_STATE_HOME/orvane-update (by default ~/.local/state/orvane-update), never the program's
// folder: an installed program's folder is not the user's to write. None when neither variable
// names a folder. On Windows the program's folder, and where that cannot be written (under
// C:\Program Files, say) %LOCALAPPDATA%\Orvane Update.
std::vector<std::filesystem::path> MachineStagingFolders();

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

    // Makes the file's folder when it is missing (on Linux with mode 0700, its missing parents
    // too), locks the file, then empties it and writes exactly the given bytes. The lock comes
    // before the file is emptied: a busy file is left as the other run wrote it.
    StagingResult Write(std::span<const std::uint8_t> image);

    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
    // The open file, -1 while none: a descriptor, or on Windows a HANDLE's value (whose
    // INVALID_HANDLE_VALUE is -1 too).
    std::intptr_t m_Descriptor = -1;
};
