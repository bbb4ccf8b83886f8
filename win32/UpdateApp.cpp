#include "win32/UpdateApp.h"

#include "app/MachineSeams.h"
#include "common/Texts.h"
#include "win32/UpdateDlg.h"

#include <commctrl.h>

CUpdateApp theApp;

namespace {

// A recording's notice or problem, before the window opens or after it has closed.
void Tell(const std::wstring& text, UINT icon)
{
    MessageBoxW(nullptr, text.c_str(), LoadText(TextAppName).c_str(), MB_OK | icon);
}

}  // namespace

BOOL CUpdateApp::InitInstance()
{
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    // The machine's own devices and drives (or a recording's replay, with ORVANE_REPLAY); they
    // outlive the window that uses them.
    CMachineSeams machine{CMachineSeams::FromEnvironment{}};
    if (const std::wstring problem = machine.StartProblem(); !problem.empty()) {
        Tell(problem, MB_ICONERROR);
        return FALSE;
    }
    for (const std::wstring& notice : machine.StartNotices())
        Tell(notice, MB_ICONINFORMATION);
    {
        CUpdateDlg dialog(machine.Seams());
        dialog.DoModal();
    }
    for (const std::wstring& note : machine.Finish())
        Tell(note, MB_ICONWARNING);
    return FALSE;
}
