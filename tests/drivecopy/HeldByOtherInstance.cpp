// Holding the staging file as another instance of the tool would. Kept apart from the
// other test files: windows.h turns names such as MessageBox into macros.
#include "tests/drivecopy/TestFiles.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#ifdef _WIN32
HeldByOtherInstance::HeldByOtherInstance(const std::filesystem::path& path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    m_File = reinterpret_cast<std::intptr_t>(file);
    m_Held = file != INVALID_HANDLE_VALUE;
}

HeldByOtherInstance::~HeldByOtherInstance()
{
    if (m_Held)
        CloseHandle(reinterpret_cast<HANDLE>(m_File));
}
#else
HeldByOtherInstance::HeldByOtherInstance(const std::filesystem::path& path)
{
    const int file = open(path.c_str(), O_RDWR | O_CLOEXEC);
    m_File = file;
    m_Held = file >= 0 && flock(file, LOCK_EX | LOCK_NB) == 0;
}

HeldByOtherInstance::~HeldByOtherInstance()
{
    if (m_File >= 0)
        close(static_cast<int>(m_File));
}
#endif
