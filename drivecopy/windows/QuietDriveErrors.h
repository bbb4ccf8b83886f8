#pragma once
// Asking a drive whose medium is gone (an empty floppy, card or disc drive, a card pulled
// meanwhile) must fail quietly instead of showing the system's "insert a disk" box, which
// would wait for the user on a worker thread. The error mode is the calling thread's own, so
// other threads keep theirs, and it is put back when the scope ends.
#include <windows.h>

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
