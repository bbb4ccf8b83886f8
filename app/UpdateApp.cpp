/*
 * Sets up the Qt application's identity and runs its one dialog on the machine's real devices.
 */
#include "UpdateApp.h"

#include "HidapiBus.h"
#include "StagingFile.h"
#include "UdevDeviceWatcher.h"
#include "UdevUsbDeviceList.h"
#include "UpdateDlg.h"
#include "VolumeList.h"

namespace {
constexpr const char* InternalName = "update";
constexpr const char* FileVersion = "1.0.0.1";
}  // namespace

void SetApplicationIdentity()
{
    // Both setters are static, so this also works before an application object exists.
    QCoreApplication::setApplicationName(QString::fromUtf8(InternalName));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(FileVersion));
}

CUpdateApp::CUpdateApp(int& argc, char** argv) : QApplication(argc, argv)
{
    SetApplicationIdentity();
}

bool CUpdateApp::InitInstance()
{
    // The machine's own devices and drives; they outlive the window that uses them.
    HidapiBus hidBus;
    // Locals are destroyed in reverse order, so the dialog, declared last, goes first.
    UdevUsbDeviceList usbDevices;
    UdevDeviceWatcher watcher;
    const MountedVolumeList volumes;
    CUpdateDlg dialog(DeviceSeams{hidBus, usbDevices, watcher, volumes, ProgramFolder()});
    dialog.exec();
    return false;
}
