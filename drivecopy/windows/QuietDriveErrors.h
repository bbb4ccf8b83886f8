#pragma once
// Asking a drive whose medium is gone (an empty floppy, card or disc drive, a card pulled
// meanwhile) must fail quietly instead of showing the system's "insert a disk" box, which
// would wait for the user, and which closing the program would then wait on.
#include <windows.h>

// For the whole process, as each program starts: reading the chosen image, writing the staging
// file and asking for a current folder fail quietly on every thread. Flags set before stay.
inline void QuietDriveErrorsForTheProcess()
{
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

// For the size queries and the copy, on their own threads as well: the thread's own error mode,
// put back when the scope ends, so the guard holds whatever the process's mode is.
class QuietDriveErrors {
public:
    QuietDriveErrors() { m_Changed = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &m_Previous); }
    ~QuietDriveErrors()
    {
        if (m_Changed)
            SetThreadErrorMode(m_Previous, nullptr);
    }
    QuietDriveErrors(const QuietDriveErrors&) = delete;
    QuietDriveErrors& operator=(const QuietDriveErrors&) = delete;

private:
    DWORD m_Previous = 0;
    BOOL m_Changed = FALSE;
};
