#pragma once
// The main window: instructions, progress bar, status line and the Update button. It is
// the user-facing side of the device and update code (IUserInterface).
#include "GuiCaller.h"
#include "UserInterface.h"

#include <QDialog>
#include <QIcon>

#include <optional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

class CUpdateDlg : public QDialog, public IUserInterface {
    Q_OBJECT
public:
    CUpdateDlg();
    ~CUpdateDlg() override;

    // IUserInterface: callable from any thread, carried out on the GUI thread. Once the
    // window is closing they do nothing and the modal ones answer "cancelled" at once.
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

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void OnInitDialog();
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
};

// The one main window, set while it exists.
extern CUpdateDlg* MainDialog;
