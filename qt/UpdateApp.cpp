#include "qt/UpdateApp.h"

#include "app/MachineSeams.h"
#include "common/OrvaneVersion.h"
#include "common/Texts.h"
#include "qt/QtLogindInhibitor.h"
#include "qt/UpdateDlg.h"

#include <QMessageBox>

namespace {
constexpr const char* InternalName = "update";
constexpr const char* FileVersion = ORVANE_VERSION_TEXT;

// A recording's notice or problem, before the window opens or after it has closed.
void Tell(const std::wstring& text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, QString::fromStdWString(LoadText(TextAppName)), QString::fromStdWString(text),
                    QMessageBox::Ok);
    box.exec();
}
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
    // The machine's own devices and drives (or a recording's replay, with ORVANE_REPLAY); they
    // outlive the window that uses them.
    CMachineSeams machine{CMachineSeams::FromEnvironment{}};
    if (const std::wstring problem = machine.StartProblem(); !problem.empty()) {
        Tell(problem, QMessageBox::Critical);
        return false;
    }
    for (const std::wstring& notice : machine.StartNotices())
        Tell(notice, QMessageBox::Information);
    {
        // Shutdown and sleep wait while an update runs (a logind lock, where logind is there).
        CQtLogindInhibitor shutdownBlocker;
        AppSeams seams = machine.Seams();
        seams.shutdownBlocker = &shutdownBlocker;
        CUpdateDlg dialog(seams);
        dialog.exec();
    }
    for (const std::wstring& note : machine.Finish())
        Tell(note, QMessageBox::Warning);
    return false;
}
