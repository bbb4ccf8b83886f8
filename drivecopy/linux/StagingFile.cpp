#include "drivecopy/StagingFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>

namespace {

// An absolute folder from the environment; a relative one is invalid and ignored, as the XDG
// base directory convention asks.
std::optional<std::filesystem::path> FolderVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value != '/')
        return std::nullopt;
    return std::filesystem::path(value);
}

// Makes folder and its missing parents with mode 0700, as the convention asks of the state
// folder; folders that exist are left as they are. True when the folder is there.
bool MakeFolder(const std::filesystem::path& folder)
{
    std::filesystem::path made;
    for (const std::filesystem::path& part : folder) {
        made /= part;
        if (mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat status {};
    return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::filesystem::path ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

std::vector<std::filesystem::path> MachineStagingFolders()
{
    std::optional<std::filesystem::path> state = FolderVariable("XDG_STATE_HOME");
    if (!state) {
        if (const std::optional<std::filesystem::path> home = FolderVariable("HOME"))
            state = *home / ".local" / "state";
    }
    if (!state)
        return {};
    return {*state / "orvane-update"};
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
    if (m_Descriptor < 0 && !MakeFolder(m_Path.parent_path()))
        return StagingResult::Failed;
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
