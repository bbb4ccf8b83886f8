#include "qt/UpdateApp.h"

#include "app/MachineSeams.h"
#include "common/OrvaneVersion.h"
#include "qt/UpdateDlg.h"

namespace {
constexpr const char* InternalName = "update";
constexpr const char* FileVersion = ORVANE_VERSION_TEXT;
}  // namespace

void SetApplicationIdentity()
{
    QCoreApplication::setApplicationName(QString::fromUtf8(InternalName));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(FileVersion));
}

CUpdateApp::CUpdateApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
    SetApplicationIdentity();
}

bool CUpdateApp::InitInstance()
{
    // The machine's own devices and drives; they outlive the window that uses them.
    CMachineSeams machine;
    CUpdateDlg dialog(machine.Seams());
    dialog.exec();
    return false;
}
