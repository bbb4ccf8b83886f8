/*
 * Opens a path for reading and hands out a stream only when the opened object is a regular file.
 * Each system has its own OpenRegularFile: Windows opens a stream and checks the descriptor
 * beneath it, while the others open a descriptor, check it and only then wrap it in a stream. Both
 * report through Tell, which also resets the caller's failure to None on success.
 */
#include "common/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The error number counts only for Kind::System; for other kinds the error code is cleared, so no
// old reason remains in a reused failure.
void Tell(FileOpenFailure* failure, FileOpenFailure::Kind kind, int error = 0)
{
    if (failure != nullptr)
        *failure = {kind, kind == FileOpenFailure::Kind::System ? std::error_code(error, std::generic_category())
                                                                : std::error_code()};
}

}  // namespace

#ifdef _WIN32
#include <cstdio>

UniqueFile OpenRegularFile(const std::filesystem::path& path, FileOpenFailure* failure)
{
    // Cleared so that an older error is not taken for this one; if the open fails without setting
    // errno, EIO stands in.
    errno = 0;
    UniqueFile file(_wfopen(path.c_str(), L"rb"));
    if (!file) {
        const int error = errno != 0 ? errno : EIO;
        // The C runtime says "permission denied" for a folder.
        std::error_code ignored;
        if (std::filesystem::is_directory(path, ignored))
            Tell(failure, FileOpenFailure::Kind::Folder);
        else
            Tell(failure, FileOpenFailure::Kind::System, error);
        return nullptr;
    }
    struct _stat64 status {};
    if (_fstat64(_fileno(file.get()), &status) != 0) {
        Tell(failure, FileOpenFailure::Kind::System, errno != 0 ? errno : EIO);
        return nullptr;
    }
    // The type is a value within the masked bits, not a flag of its own, so it is compared whole.
    switch (status.st_mode & _S_IFMT) {
    case _S_IFREG:
        Tell(failure, FileOpenFailure::Kind::None);
        return file;
    case _S_IFDIR:
        Tell(failure, FileOpenFailure::Kind::Folder);
        break;
    case _S_IFIFO:
        Tell(failure, FileOpenFailure::Kind::Fifo);
        break;
    case _S_IFCHR:
        Tell(failure, FileOpenFailure::Kind::Device);
        break;
    default:
        Tell(failure, FileOpenFailure::Kind::NotRegular);
        break;
    }
    return nullptr;
}
#else
#include <unistd.h>

namespace {

FileOpenFailure::Kind KindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileOpenFailure::Kind::None;
    if (S_ISDIR(mode))
        return FileOpenFailure::Kind::Folder;
    if (S_ISFIFO(mode))
        return FileOpenFailure::Kind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileOpenFailure::Kind::Device;
    return FileOpenFailure::Kind::NotRegular;
}

}  // namespace

UniqueFile OpenRegularFile(const std::filesystem::path& path, FileOpenFailure* failure)
{
    // O_NONBLOCK keeps a FIFO without a writer from holding up the open, O_NOCTTY keeps a terminal
    // from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of programs
    // started later.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        Tell(failure, FileOpenFailure::Kind::System, errno);
        return nullptr;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        // Told before close, which may change errno.
        Tell(failure, FileOpenFailure::Kind::System, errno);
        close(descriptor);
        return nullptr;
    }
    if (const FileOpenFailure::Kind kind = KindOf(status.st_mode); kind != FileOpenFailure::Kind::None) {
        Tell(failure, kind);
        close(descriptor);
        return nullptr;
    }
    // Non-blocking only for the open: reads of a regular file wait for the disk as usual.
    if (fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        Tell(failure, FileOpenFailure::Kind::System, errno);
        close(descriptor);
        return nullptr;
    }
    // Once fdopen succeeds the stream owns the descriptor and closes it; until then each failure
    // path must close it by hand.
    UniqueFile file(fdopen(descriptor, "rb"));
    if (!file) {
        Tell(failure, FileOpenFailure::Kind::System, errno);
        close(descriptor);
        return nullptr;
    }
    Tell(failure, FileOpenFailure::Kind::None);
    return file;
}
#endif
