// Entry point of orvane-update.exe.
#include "drivecopy/windows/QuietDriveErrors.h"
#include "win32/UpdateApp.h"

// Quiets drive errors process-wide before the app starts, and always returns exit code 0.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    QuietDriveErrorsForTheProcess();
    theApp.InitInstance();
    return 0;
}
