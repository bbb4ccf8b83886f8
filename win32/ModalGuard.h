#pragma once
// The modal windows (prompt, file chooser, message box) that the workers open on their own
// threads, owned by the main window, and the closing of the window while any is open.
//
// A thread marks the span in which it shows a modal window with a CModalGuard::Section.
// Once closing has begun, no section opens (the caller answers "cancelled" at once), and
// CloseOpenModals asks every top-level window of a thread inside a section to close
// (WM_CLOSE, which each of these windows takes as Cancel). The main window repeats that
// while it waits for the workers, so a window that appears just after a round is closed
// by the next.
#include <windows.h>

#include <map>
#include <mutex>

class CModalGuard {
public:
    class Section {
    public:
        explicit Section(CModalGuard& guard);
        ~Section();
        Section(const Section&) = delete;
        Section& operator=(const Section&) = delete;
        // False when closing had begun: show nothing and answer "cancelled".
        bool Open() const { return m_Open; }

    private:
        CModalGuard& m_Guard;
        bool m_Open;
    };

    // From now on no section opens. Any thread; calling it again changes nothing.
    void BeginClosing();
    bool IsClosing() const;

    // Posts WM_CLOSE to every visible top-level window of the threads inside a section,
    // except keep (the main window).
    void CloseOpenModals(HWND keep) const;

private:
    mutable std::mutex m_Mutex;
    bool m_Closing = false;  // guarded by m_Mutex
    std::map<DWORD, int> m_OpenSections;  // thread id -> nesting depth; guarded by m_Mutex
};
