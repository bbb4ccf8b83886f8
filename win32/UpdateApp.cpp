#include "win32/UpdateApp.h"

#include "common/UiLanguage.h"
#include "win32/SystemSeams.h"
#include "win32/UpdateDlg.h"

#include <commctrl.h>

CUpdateApp theApp;

namespace {

LanguageId SystemUiLanguage()
{
    return static_cast<LanguageId>(GetUserDefaultUILanguage());
}

}  // namespace

BOOL CUpdateApp::InitInstance()
{
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // Every text of the tool, also those the workers show, follows the system's UI language.
    SetUiLanguageSource(SystemUiLanguage);

    CSystemSeams system;
    CUpdateDlg dialog(system.Seams());
    dialog.DoModal();
    return FALSE;
}
