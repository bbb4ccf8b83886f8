/*
 * Moves Block and Unblock calls onto the window's own thread, where OnMessage alone changes the
 * flag and the system's block reason. Until Attach has stored the window, both return without
 * effect.
 */
#include "win32/SessionEndBlock.h"

void CSessionEndBlock::Attach(HWND window)
{
    m_Window = window;
    m_Thread = GetWindowThreadProcessId(window, nullptr);
}

void CSessionEndBlock::Block(const std::wstring& /*who*/, const std::wstring& why)
{
    // The system shows the window's own title beside the reason: the tool's name is there.
    if (m_Window == nullptr)
        return;
    // Either path finishes before Block returns, so the pointer to why stays valid while OnMessage
    // reads it.
    if (GetCurrentThreadId() == m_Thread)
        OnMessage(TRUE, reinterpret_cast<LPARAM>(&why));
    else
        SendMessageW(m_Window, Message, TRUE, reinterpret_cast<LPARAM>(&why));
}

void CSessionEndBlock::Unblock()
{
    if (m_Window == nullptr)
        return;
    if (GetCurrentThreadId() == m_Thread)
        OnMessage(FALSE, 0);
    else
        SendMessageW(m_Window, Message, FALSE, 0);
}

void CSessionEndBlock::OnMessage(WPARAM wParam, LPARAM lParam)
{
    m_Blocking = wParam != FALSE;
    if (m_Blocking)
        ShutdownBlockReasonCreate(m_Window, reinterpret_cast<const std::wstring*>(lParam)->c_str());
    else
        ShutdownBlockReasonDestroy(m_Window);
}
