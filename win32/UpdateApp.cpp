#include "win32/UpdateApp.h"

#include "win32/SystemSeams.h"
#include "win32/UpdateDlg.h"

#include <commctrl.h>

CUpdateApp theApp;

BOOL CUpdateApp::InitInstance()
{
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    CSystemSeams system;
    CUpdateDlg dialog(system.Seams());
    dialog.DoModal();
    return FALSE;
}
