#include "common/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <cstdio>

UniqueFile OpenRegularFile(const std::filesystem::path& path)
{
    UniqueFile file(_wfopen(path.c_str(), L"rb"));
    struct _stat64 status {};
    if (!file || _fstat64(_fileno(file.get()), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG)
        return nullptr;
    return file;
}
#else
#include <unistd.h>

UniqueFile OpenRegularFile(const std::filesystem::path& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat status {};
    // Non-blocking only for the open: reads of a regular file wait for the disk as usual.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)
        || fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(descriptor);
        return nullptr;
    }
    UniqueFile file(fdopen(descriptor, "rb"));
    if (!file)
        close(descriptor);
    return file;
}
#endif
