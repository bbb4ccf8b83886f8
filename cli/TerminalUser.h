#pragma once
// The application's front end on a terminal. The file comes from the command line and the
// version was confirmed before the device was touched, so nothing here waits for the user:
// prompts and message boxes become messages on standard error, the progress bar the progress
// display; the button and the status line have nothing to draw on. Callable from any thread.
#include "app/FrontEnd.h"
#include "cli/TerminalOutput.h"

#include <mutex>
#include <optional>
#include <string>

class CTerminalUser : public IFrontEnd {
public:
    explicit CTerminalUser(CTerminalOutput& output);

    // What the file chooser answers; without one it reports a cancel.
    void SetChosenFile(std::wstring path);
    // The image the user confirmed on the terminal: the confirmation is answered OK for this
    // record alone. Another record (the file changed since) is answered with Cancel.
    void SetConfirmedImage(const FirmwareInfo& record);

    int ShowPrompt(std::wstring text, int form) override;
    int ConfirmImage(const std::wstring& text, const FirmwareInfo& record) override;
    void ShowMessageBox(const std::wstring& text, const std::wstring& caption) override;
    std::optional<std::wstring> ChooseFile(const std::wstring& filterText, const std::wstring& pattern,
                                           const std::wstring& initialName, const std::wstring& initialFolder) override;
    void ShowUpdateButton(bool enabled) override;
    void ShowStatusLine(const StatusLine& line) override;
    void ShowProgress(const ProgressPosition& position) override;

private:
    CTerminalOutput& m_Output;
    mutable std::mutex m_Mutex;
    std::optional<std::wstring> m_ChosenFile;  // guarded by m_Mutex
    std::optional<FirmwareInfo> m_ConfirmedImage;  // guarded by m_Mutex
};
