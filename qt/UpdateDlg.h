#pragma once
// The main window: instructions, progress bar, status line and the Update button. It draws
// what the application (CUpdateApplication) keeps, shows the dialogs the update asks for, and
// hands the application the button, the device changes and closing.
#include "app/AppSeams.h"
#include "app/FrontEnd.h"
#include "app/UpdateApplication.h"
#include "qt/GuiCaller.h"
#include "qt/ProgressRelay.h"

#include <QDialog>
#include <QIcon>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QSocketNotifier;

class CUpdateDlg : public QDialog, public IFrontEnd, public IDeviceNotifyWindow {
    Q_OBJECT
public:
    explicit CUpdateDlg(const AppSeams& seams);
    // Ends and joins every worker before the application goes.
    ~CUpdateDlg() override;

    // IFrontEnd: callable from any thread, carried out on the GUI thread. Once the window is
    // closing they do nothing and the dialogs answer "cancelled" at once. ShowProgress alone
    // does not wait: the bar takes the position soon after, in order with the other calls.
    int ShowPrompt(std::wstring text, int form) override;
    void ShowMessageBox(const std::wstring& text, const std::wstring& caption) override;
    std::optional<std::wstring> ChooseFile(const std::wstring& filterText, const std::wstring& pattern,
                                           const std::wstring& initialName, const std::wstring& initialFolder) override;
    void ShowUpdateButton(bool enabled) override;
    void ShowStatusLine(const StatusLine& line) override;
    void ShowProgress(const ProgressPosition& position) override;
    void ShowPromptLater(std::wstring text, int form) override;

    // Releases every thread waiting on the window and closes the dialogs open on their
    // behalf; from then on the user-facing calls return at once. Runs when the window
    // closes; must run before the window waits for its worker threads.
    void BeginClosing();

    // IDeviceNotifyWindow: watches the watcher's descriptor on the GUI thread and hands each
    // event to OnDeviceChange.
    void ListenForDeviceChanges(IDeviceWatcher& watcher) override;

    // A device change, handed to the application, which decides whether to rescan and what
    // the button and the status line show. Always true. GUI thread only.
    bool OnDeviceChange(std::uint32_t eventType, std::uintptr_t eventData);

    // The Update button's click.
    void OnUpdateButton();

    // The application behind the window, for inspection.
    const CUpdateApplication& App() const { return m_App; }

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void OnInitDialog();
    void TakeDeviceEvents();
    // Closing: release the workers' waits, then end and join the workers.
    void EndWorkers();
    int RunPrompt(const std::wstring& text, int form);
    std::optional<std::wstring> RunFileDialog(const std::wstring& filterText, const std::wstring& initialFolder);

    QIcon m_hIcon;
    QPushButton* m_pUpdateButton = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QLabel* m_pStatusLine = nullptr;
    QLabel* m_pInstructions = nullptr;
    CGuiCaller m_GuiCaller;
    std::unique_ptr<CProgressRelay> m_pProgressRelay;  // made with the bar; goes before it
    IDeviceWatcher* m_pWatcher = nullptr;
    QSocketNotifier* m_pDeviceNotifier = nullptr;  // a child; deleted before the watcher stops

    // The workers reach the window through the application; it is declared last so that it
    // is built after everything it draws on, and the destructor joins its workers first.
    CUpdateApplication m_App;
};

// The one main window, set while it exists.
extern CUpdateDlg* MainDialog;
