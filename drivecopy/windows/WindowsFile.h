#pragma once
// A Win32 file handle that closes itself, and the reparse-point check the drive copy makes
// instead of following links.
#include <windows.h>

class WindowsFile {
public:
    explicit WindowsFile(HANDLE handle = INVALID_HANDLE_VALUE)
        : m_Handle(handle)
    {
    }
    ~WindowsFile() { Close(); }
    WindowsFile(const WindowsFile&) = delete;
    WindowsFile& operator=(const WindowsFile&) = delete;
    WindowsFile(WindowsFile&& other) noexcept
        : m_Handle(other.m_Handle)
    {
        other.m_Handle = INVALID_HANDLE_VALUE;
    }
    WindowsFile& operator=(WindowsFile&& other) noexcept
    {
        if (this != &other) {
            Close();
            m_Handle = other.m_Handle;
            other.m_Handle = INVALID_HANDLE_VALUE;
        }
        return *this;
    }

    bool Valid() const { return m_Handle != INVALID_HANDLE_VALUE && m_Handle != nullptr; }
    HANDLE Get() const { return m_Handle; }

    // Closes the handle; false when there was none or closing failed.
    bool Close()
    {
        if (!Valid())
            return false;
        const bool closed = CloseHandle(m_Handle) != 0;
        m_Handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE m_Handle;
};

// True when the open file is a reparse point (a symbolic link, a junction, a mount point),
// or when its attributes cannot be read.
inline bool IsReparsePoint(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information))
        return true;
    return (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
