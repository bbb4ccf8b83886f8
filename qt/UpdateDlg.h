#pragma once
// The main window: instructions, progress bar, status line and the Update button. It is
// the user-facing side of the device and update code (IUserInterface), owns the device
// (CHid), the update engine with its workers and the drive copy, and follows devices as
// they come and go.
#include "common/UserInterface.h"
#include "device/Hid.h"
#include "drivecopy/DriveCopy.h"
#include "drivecopy/FileCopy.h"
#include "protocol/UpdateEngine.h"
#include "qt/DeviceSeams.h"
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

class CUpdateDlg : public QDialog, public IUserInterface, public IDeviceNotifyWindow {
    Q_OBJECT
public:
    explicit CUpdateDlg(const DeviceSeams& seams);
    // Ends and joins every worker before the device and the engine go away.
    ~CUpdateDlg() override;

    // IUserInterface: callable from any thread, carried out on the GUI thread. Once the
    // window is closing they do nothing and the modal ones answer "cancelled" at once.
    // SetProgress alone does not wait: the bar takes the position soon after, in order with
    // the other calls.
    int ShowPrompt(std::wstring text, int form) override;
    void ShowMessageBox(const std::wstring& text, const std::wstring& caption) override;
    std::optional<std::wstring> ChooseFile(const std::wstring& filterText, const std::wstring& pattern,
                                           const std::wstring& initialFolder) override;
    void EnableUpdateButton(bool enable) override;
    void ShowStatusLine(bool show) override;
    void SetStatusText(const std::wstring& text) override;
    void SetProgress(unsigned position) override;

    // Text n in the user's language.
    static std::wstring LoadText(int n);

    // The text the status line shows while it is switched on. GUI thread only.
    const std::wstring& StatusText() const { return m_StatusText; }

    // Releases every thread waiting on the window and closes the dialogs open on their
    // behalf; from then on the user-facing calls return at once. Runs when the window
    // closes; must run before the window waits for its worker threads.
    void BeginClosing();

    // IDeviceNotifyWindow: watches the watcher's descriptor on the GUI thread and hands each
    // event to OnDeviceChange.
    void ListenForDeviceChanges(IDeviceWatcher& watcher) override;

    // A device change, handed to the engine (CUpdateEngine::HandleDeviceChange), which
    // decides whether to rescan and what the button and the status line show. Always true.
    // GUI thread only.
    bool OnDeviceChange(std::uint32_t eventType, std::uintptr_t eventData);

    // The Update button's click.
    void OnUpdateButton();

    // The device side, for inspection.
    const CUpdateEngine& Engine() const { return m_Engine; }

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void OnInitDialog();
    void FirstDeviceCheck();
    void TakeDeviceEvents();
    // Closing: release the workers' waits, then end and join the workers.
    void EndWorkers();
    int RunPrompt(const std::wstring& text, int form);
    std::optional<std::wstring> RunFileDialog(const std::wstring& filterText, const std::wstring& pattern,
                                              const std::wstring& initialFolder);

    QIcon m_hIcon;
    QPushButton* m_pUpdateButton = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QLabel* m_pStatusLine = nullptr;
    QLabel* m_pInstructions = nullptr;
    std::wstring m_StatusText;  // GUI thread only
    CGuiCaller m_GuiCaller;
    std::unique_ptr<CProgressRelay> m_pProgressRelay;  // made with the bar; goes before it
    IDeviceWatcher* m_pWatcher = nullptr;
    QSocketNotifier* m_pDeviceNotifier = nullptr;  // a child; deleted before m_Hid stops the watcher

    // The workers use all of these through the engine; it is declared last so that it is
    // built after them, and the destructor joins its workers before any of them goes.
    FlushedFileCopy m_FileCopy;
    CHid m_Hid;
    CDriveCopy m_DriveCopy;
    CUpdateEngine m_Engine;
};

// The one main window, set while it exists.
extern CUpdateDlg* MainDialog;
