#include "drivecopy/StagingFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

std::filesystem::path ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

CStagingFile::CStagingFile(std::filesystem::path path)
    : m_Path(std::move(path))
{
}

CStagingFile::~CStagingFile()
{
    if (m_Descriptor >= 0)
        close(m_Descriptor);  // also releases the lock
}

StagingResult CStagingFile::Write(std::span<const std::uint8_t> image)
{
    // A link named "1.dat" is never followed (it could point anywhere the user may write),
    // and a FIFO or device there neither blocks the open nor counts as the staging file.
    if (m_Descriptor < 0)
        m_Descriptor = open(m_Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    struct stat status {};
    if (m_Descriptor < 0 || fstat(m_Descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return StagingResult::Failed;

    // A filesystem without lock support still gets its update; the in-process guard of
    // the drive copy keeps this program's own runs apart there.
    if (flock(m_Descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return StagingResult::Busy;

    if (ftruncate(m_Descriptor, 0) != 0)
        return StagingResult::Failed;
    std::size_t written = 0;
    while (written < image.size()) {
        const ssize_t result =
            pwrite(m_Descriptor, image.data() + written, image.size() - written, static_cast<off_t>(written));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return StagingResult::Failed;
        written += static_cast<std::size_t>(result);
    }
    return StagingResult::Written;
}
