#pragma once
// The Windows window's shutdown blocker: while an update runs, the window refuses the end of
// the session (WM_QUERYENDSESSION answers no) and names why in Windows' list of programs that
// hold it up (ShutdownBlockReasonCreate). Windows takes both only from the window's own
// thread, so a worker's call is carried out there (a message sent to the window) while the
// worker waits.
#include "app/ShutdownBlocker.h"

#include <windows.h>

#include <string>

class CSessionEndBlock : public IShutdownBlocker {
public:
    // The window's own message for a call from a worker; the window hands it to OnMessage.
    static constexpr UINT Message = WM_APP + 5;

    // The window, once it exists, and its thread; nothing is blocked before.
    void Attach(HWND window);

    // Any thread.
    void Block(const std::wstring& who, const std::wstring& why) override;
    void Unblock() override;

    // GUI thread: the window's answer to WM_QUERYENDSESSION (TRUE lets the session end).
    BOOL SessionMayEnd() const { return m_Blocking ? FALSE : TRUE; }
    // GUI thread: carries out a call that Block or Unblock sent (wParam TRUE to block, lParam
    // the reason).
    void OnMessage(WPARAM wParam, LPARAM lParam);

private:
    HWND m_Window = nullptr;
    DWORD m_Thread = 0;
    bool m_Blocking = false;  // GUI thread only
};
