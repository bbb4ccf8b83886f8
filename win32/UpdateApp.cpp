/*
 * Registers the control classes, then hands RunStartUp two callbacks: one shows a message box, the
 * other runs the main window until it closes.
 */
#include "win32/UpdateApp.h"

#include "app/StartUp.h"
#include "win32/UpdateDlg.h"

#include <commctrl.h>

CUpdateApp theApp;

namespace {

UINT IconOf(StartUpMessage kind)
{
    switch (kind) {
    case StartUpMessage::Problem:
        return MB_ICONERROR;
    case StartUpMessage::Notice:
        return MB_ICONINFORMATION;
    case StartUpMessage::ClosingNote:
        return MB_ICONWARNING;
    }
    return 0;
}

void Tell(const std::wstring& text, const std::wstring& caption, StartUpMessage kind)
{
    // No owner, so this needs no main window.
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | IconOf(kind));
}

void RunWindow(AppSeams seams)
{
    CUpdateDlg dialog(seams);
    dialog.DoModal();
}

}  // namespace

BOOL CUpdateApp::InitInstance()
{
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    // The progress bar's class must be registered before the dialog containing it is created.
    InitCommonControlsEx(&controls);
    RunStartUp({.tell = Tell, .runWindow = RunWindow});
    return FALSE;
}
