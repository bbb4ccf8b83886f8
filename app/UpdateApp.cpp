#include "UpdateApp.h"

#include "UpdateDlg.h"

namespace {
constexpr const char* InternalName = "update";
constexpr const char* FileVersion = "1.0.0.1";
}  // namespace

void SetApplicationIdentity()
{
    QCoreApplication::setApplicationName(QString::fromUtf8(InternalName));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(FileVersion));
}

CUpdateApp::CUpdateApp(int& argc, char** argv) : QApplication(argc, argv)
{
    SetApplicationIdentity();
}

bool CUpdateApp::InitInstance()
{
    CUpdateDlg dialog;
    dialog.exec();
    return false;
}
