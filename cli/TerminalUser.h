#pragma once
// The user-facing interface of the core on a terminal. The file comes from the command line
// and the version was confirmed before the device was touched, so nothing here waits for
// the user: prompts and message boxes become messages on standard error, the progress bar
// the progress display, and the status text is kept for the command that asked for it.
// Callable from any thread.
#include "cli/TerminalOutput.h"
#include "common/UserInterface.h"
#include "protocol/UpdateContext.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CTerminalUser : public IUserInterface {
public:
    explicit CTerminalUser(CTerminalOutput& output);

    // What the file chooser answers; without one it reports a cancel.
    void SetChosenFile(std::wstring path);
    // The confirmation the user gave on the terminal: the OK-and-Cancel prompt answers OK to
    // this text alone. Another text (the file changed since) is answered with Cancel.
    void SetConfirmedText(std::wstring text);
    // Where the progress display reads the bytes sent and the image's length. SetProgress
    // runs on the worker that has just changed them, so the reads see the current values.
    void SetProgressSource(const UpdateContext* context);

    // What the core showed: the texts of every prompt and message box, in order.
    std::vector<std::wstring> Shown() const;
    // True when text n (in the user's language) was shown.
    bool WasShown(int n) const;
    // The status text, once the core has set one.
    std::optional<std::wstring> StatusText() const;
    // How often the core asked for a file.
    int FileRequests() const;

    int ShowPrompt(std::wstring text, int form) override;
    void ShowMessageBox(const std::wstring& text, const std::wstring& caption) override;
    std::optional<std::wstring> ChooseFile(const std::wstring& filterText, const std::wstring& pattern,
                                           const std::wstring& initialFolder) override;
    void EnableUpdateButton(bool enable) override;
    void ShowStatusLine(bool show) override;
    void SetStatusText(const std::wstring& text) override;
    void SetProgress(unsigned position) override;

private:
    void Show(const std::wstring& text);

    CTerminalOutput& m_Output;
    mutable std::mutex m_Mutex;
    std::optional<std::wstring> m_ChosenFile;
    std::optional<std::wstring> m_ConfirmedText;
    const UpdateContext* m_Progress = nullptr;
    std::vector<std::wstring> m_Shown;
    std::optional<std::wstring> m_StatusText;
    int m_FileRequests = 0;
};
