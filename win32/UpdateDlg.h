#pragma once
// The main window (template 102): instructions, progress bar, status line and the Update
// button. It draws what the application (CUpdateApplication) keeps, shows the dialogs the
// update asks for, and hands the application the button, closing and the device changes:
// the system's WM_DEVICECHANGE and the machine's device watcher's events.
//
// Threads: the window and its handlers run on the thread that calls DoModal (the GUI
// thread). The workers reach it as the system always has: the prompt, the file chooser and
// the message boxes run modally on the worker's own thread, owned by this window; the button
// and the status line change through EnableWindow and SetWindowTextW, which the GUI thread
// carries out while the worker waits. The progress position alone is handed over without
// waiting (CProgressHandOver). Closing ends every worker first: the open modal windows are
// closed, the GUI thread keeps serving the workers' window calls while it waits for them,
// and only then does the window go.
//
// The end of the session: while an update runs the window refuses it and says why
// (CSessionEndBlock); when the session ends all the same (WM_ENDSESSION), it stops the update
// and ends every worker before the process goes.
#include "app/AppSeams.h"
#include "app/FrontEnd.h"
#include "app/ProgressHandOver.h"
#include "app/UpdateApplication.h"
#include "win32/ModalGuard.h"
#include "win32/SessionEndBlock.h"

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

class CUpdateDlg : public IFrontEnd, public IDeviceNotifyWindow {
public:
    explicit CUpdateDlg(const AppSeams& seams);
    // Ends and joins every worker before the application goes.
    ~CUpdateDlg() override;
    CUpdateDlg(const CUpdateDlg&) = delete;
    CUpdateDlg& operator=(const CUpdateDlg&) = delete;

    // Creates the window, runs it until it closes and destroys it. IDCANCEL when the window
    // was closed, -1 when it could not be created.
    INT_PTR DoModal();

    // IFrontEnd: callable from any thread. Once closing has begun they do nothing and the
    // dialogs answer "cancelled" at once.
    int ShowPrompt(std::wstring text, int form) override;
    void ShowMessageBox(const std::wstring& text, const std::wstring& caption) override;
    std::optional<std::wstring> ChooseFile(const std::wstring& filterText, const std::wstring& pattern,
                                           const std::wstring& initialName, const std::wstring& initialFolder) override;
    void ShowUpdateButton(bool enabled) override;
    void ShowStatusLine(const StatusLine& line) override;
    void ShowProgress(const ProgressPosition& position) override;
    void ShowPromptLater(std::wstring text, int form) override;

    // Text n in the user's interface language, from the program's string table.
    static std::wstring LoadText(int n);

    // IDeviceNotifyWindow: the watcher's events (arrivals and removals of HID interfaces, and
    // every other device interface as a node change) reach OnDeviceChange on the GUI thread.
    void ListenForDeviceChanges(IDeviceWatcher& watcher) override;

    // WM_DEVICECHANGE, and each watcher event: the application rescans for event types 7,
    // 0x8000 and 0x8004 (the low 16 bits of eventType) and sets the button, the status line
    // and the version query from the result; any other type is ignored. Always TRUE. GUI
    // thread only.
    BOOL OnDeviceChange(std::uint32_t eventType, std::uintptr_t eventData);

    // The Update button's click.
    void OnUpdateButton();

    // Window messages that neither the dialog nor its controls should see: Enter, Esc, Tab,
    // Alt, the arrow keys and F1 in the main window, and hot keys. True when discarded.
    BOOL PreTranslateMessage(MSG& message);

    // A stand-in for the file chooser (tests); without it the system's chooser runs.
    using FileChooser = std::function<std::optional<std::wstring>(
        const std::wstring& filter, const std::wstring& pattern, const std::wstring& name, const std::wstring& folder)>;
    void SetFileChooser(FileChooser chooser);

    // The window, once created (null before DoModal and after it returns).
    HWND Window() const { return m_hWnd; }
    const CUpdateApplication& App() const { return m_App; }

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnInitDialog();
    void OnPaint();
    void OnLButtonDown(WPARAM wParam, LPARAM lParam);
    void OnClose();
    // WM_ENDSESSION: ending is TRUE when the session really ends.
    void OnEndSession(bool ending);
    // Closing: no new modal window, the open ones closed, every worker ended and joined while
    // the GUI thread goes on serving their window calls.
    void EndWorkers();
    // GUI thread: hands every waiting watcher event to OnDeviceChange.
    void TakeDeviceEvents();
    void ShowProgress();
    // GUI thread: shows the oldest prompt ShowPromptLater keeps.
    void ShowDuePrompt();
    // Puts a position still on its way onto the bar before a modal window appears.
    void FlushProgress();
    bool OnGuiThread() const;
    bool Closing() const { return m_Guard.IsClosing(); }

    HWND m_hWnd = nullptr;
    DWORD m_GuiThread = 0;
    HICON m_hIcon = nullptr;
    HWND m_pUpdateButton = nullptr;
    HWND m_pProgress = nullptr;
    HWND m_pStatusLine = nullptr;
    HWND m_pInstructions = nullptr;
    HFONT m_InstructionFont = nullptr;
    IDeviceWatcher* m_pWatcher = nullptr;  // set on the GUI thread before its events are taken
    bool m_Ended = false;

    struct LaterPrompt {
        std::wstring text;
        int form = 0;
    };
    std::mutex m_LaterPromptsMutex;
    std::deque<LaterPrompt> m_LaterPrompts;  // guarded by m_LaterPromptsMutex
    bool m_WorkersEnded = false;

    FileChooser m_FileChooser;
    CModalGuard m_Guard;
    CProgressHandOver m_Progress;
    CSessionEndBlock m_SessionEndBlock;

    // The workers reach the window through the application; it is declared last so that it
    // is built after everything it draws on, and the destructor joins its workers first.
    CUpdateApplication m_App;
};

// The one main window, set while it exists.
extern CUpdateDlg* MainDialog;
