#pragma once
// Opening a file the user chose, for reading, only when it is a regular file.
#include "common/FileCloser.h"

#include <filesystem>
#include <system_error>

// Why a file could not be opened for reading.
struct FileOpenFailure {
    enum class Kind {
        None,
        System,  // the system refused the open; error holds its reason
        Folder,
        Fifo,  // a named pipe
        Device,  // a device node (/dev/null, a terminal, NUL)
        NotRegular,  // anything else that is no regular file (a socket)
    };
    Kind kind = Kind::None;
    std::error_code error;  // Kind::System

    bool operator==(const FileOpenFailure&) const = default;
};

// The file opened for binary reading, or empty when it cannot be opened or is not a regular
// file (a FIFO, a device node, a folder); then, when asked, why in failure. The open never
// blocks: a FIFO without a writer or a device that waits for a carrier is refused at once,
// judged on the opened descriptor itself, so nothing can be swapped in between a check and
// the open.
UniqueFile OpenRegularFile(const std::filesystem::path& path, FileOpenFailure* failure = nullptr);
