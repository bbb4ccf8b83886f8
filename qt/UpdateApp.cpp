/*
 * Connects the start-up sequence to Qt. InitInstance passes RunStartUp two callbacks, one for
 * message boxes and one for the main window. Each blocks in exec() with an event loop of its own,
 * so the sequence continues only once that box or window has closed.
 */
#include "qt/UpdateApp.h"

#include "app/StartUp.h"
#include "common/OrvaneVersion.h"
#include "qt/QtLogindInhibitor.h"
#include "qt/UpdateDlg.h"

#include <QMessageBox>

namespace {
constexpr const char* InternalName = "update";
constexpr const char* FileVersion = ORVANE_VERSION_TEXT;

QMessageBox::Icon IconOf(StartUpMessage kind)
{
    switch (kind) {
    case StartUpMessage::Problem:
        return QMessageBox::Critical;
    case StartUpMessage::Notice:
        return QMessageBox::Information;
    case StartUpMessage::ClosingNote:
        return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

void Tell(const std::wstring& text, const std::wstring& caption, StartUpMessage kind)
{
    QMessageBox box(IconOf(kind), QString::fromStdWString(caption), QString::fromStdWString(text), QMessageBox::Ok);
    box.exec();
}

// The seams are a copy, so the pointer to the local blocker stays out of the caller's. The blocker
// is declared before the dialog and therefore destroyed after it, which keeps the pointer valid
// while the dialog ends its workers.
void RunWindow(AppSeams seams)
{
    // Shutdown and sleep wait while an update runs (a logind lock, where logind is there).
    CQtLogindInhibitor shutdownBlocker;
    seams.shutdownBlocker = &shutdownBlocker;
    CUpdateDlg dialog(seams);
    dialog.exec();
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
    RunStartUp({.tell = Tell, .runWindow = RunWindow});
    return false;
}
