#pragma once
// A front end for tests of the application: the dialogs are answered and recorded by a
// ScriptedUser (its queues and hooks), the drawing calls are recorded in order, and the
// records that reached the version confirmation are kept. Safe to call from several threads.
#include "app/FrontEnd.h"
#include "tests/support/ScriptedUser.h"

#include <mutex>
#include <vector>

class ScriptedFrontEnd : public IFrontEnd {
public:
    // Answers the dialogs and records every call, drawing calls included (as button, status
    // line and progress calls).
    ScriptedUser user;

    std::vector<StatusLine> StatusLines() const;
    std::vector<ProgressPosition> Progress() const;
    std::vector<FirmwareInfo> ConfirmedRecords() const;

    int ShowPrompt(std::wstring text, int form) override;
    int ConfirmImage(const std::wstring& text, const FirmwareInfo& record) override;
    void ShowMessageBox(const std::wstring& text, const std::wstring& caption) override;
    std::optional<std::wstring> ChooseFile(const std::wstring& filterText, const std::wstring& pattern,
                                           const std::wstring& initialName, const std::wstring& initialFolder) override;
    void ShowUpdateButton(bool enabled) override;
    void ShowStatusLine(const StatusLine& line) override;
    void ShowProgress(const ProgressPosition& position) override;

private:
    mutable std::mutex m_Mutex;
    std::vector<StatusLine> m_Lines;
    std::vector<ProgressPosition> m_Progress;
    std::vector<FirmwareInfo> m_Records;
};
