#include "win32/UpdateApp.h"

#include "app/MachineSeams.h"
#include "win32/UpdateDlg.h"

#include <commctrl.h>

CUpdateApp theApp;

BOOL CUpdateApp::InitInstance()
{
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    CMachineSeams machine;
    CUpdateDlg dialog(machine.Seams());
    dialog.DoModal();
    return FALSE;
}
