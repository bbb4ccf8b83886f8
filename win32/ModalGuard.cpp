/*
 * Keeps a count of open modal sections per thread and uses it to find the windows to close. The
 * closing flag and the counts share one mutex, so a section either is counted before closing
 * begins or does not open. CloseOpenModals reads the same map.
 */
#include "win32/ModalGuard.h"

#include <vector>

CModalGuard::Section::Section(CModalGuard& guard)
    : m_Guard(guard)
{
    std::lock_guard lock(guard.m_Mutex);
    m_Open = !guard.m_Closing;
    if (m_Open)
        ++guard.m_OpenSections[GetCurrentThreadId()];
}

CModalGuard::Section::~Section()
{
    if (!m_Open)
        return;
    std::lock_guard lock(m_Guard.m_Mutex);
    const auto it = m_Guard.m_OpenSections.find(GetCurrentThreadId());
    // Nested sections share one entry: depth 2 drops to 1 and stays listed, 1 drops to 0 and is
    // erased.
    if (it != m_Guard.m_OpenSections.end() && --it->second == 0)
        m_Guard.m_OpenSections.erase(it);
}

void CModalGuard::BeginClosing()
{
    std::lock_guard lock(m_Mutex);
    m_Closing = true;
}

bool CModalGuard::IsClosing() const
{
    std::lock_guard lock(m_Mutex);
    return m_Closing;
}

namespace {

struct CloseRound {
    HWND keep;
};

BOOL CALLBACK CloseTopLevelWindow(HWND window, LPARAM parameter)
{
    const auto* round = reinterpret_cast<const CloseRound*>(parameter);
    if (window != round->keep && IsWindowVisible(window))
        PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

}  // namespace

void CModalGuard::CloseOpenModals(HWND keep) const
{
    std::vector<DWORD> threads;
    {
        // Only the ids are copied under the lock, so sections can open and end during the
        // enumeration.
        std::lock_guard lock(m_Mutex);
        for (const auto& [thread, depth] : m_OpenSections)
            threads.push_back(thread);
    }
    CloseRound round{keep};
    for (const DWORD thread : threads)
        EnumThreadWindows(thread, CloseTopLevelWindow, reinterpret_cast<LPARAM>(&round));
}
