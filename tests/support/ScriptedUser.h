#pragma once
// A user for tests of the code behind IUserInterface: words every typed call as the
// application does (OutcomeWording and the texts beside it), records what a user would see in
// order, and answers the modal ones from queues the test fills. Safe to call from several
// threads.
#include "app/UserDialogs.h"
#include "common/UserInterface.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct UiCall {
    enum Kind { Prompt, MessageBox, ChooseFile, EnableButton, StatusLine, StatusText, Progress };
    Kind kind;
    std::wstring text;  // prompt and message text, chooser filter text, status text
    std::wstring detail;  // message caption; chooser pattern
    std::wstring folder;  // chooser start folder
    long value = 0;  // prompt form, button/status-line state, progress position
    std::wstring name;  // chooser initial file name
};

class ScriptedUser : public IUserInterface {
public:
    // Answers, taken in order. With none queued a prompt answers OK (1) and the chooser
    // reports a cancel.
    void QueuePromptAnswer(int answer);
    void QueueChosenFile(std::wstring path);
    void QueueChooserCancel();
    // Runs on the calling thread at every prompt, before the answer is given.
    void OnPrompt(std::function<void(const std::wstring& text, int form)> hook);
    // Runs on the calling thread after every call has been recorded (before a prompt's hook).
    void OnCall(std::function<void(const UiCall&)> hook);

    std::vector<UiCall> Calls() const;
    std::vector<UiCall> CallsOf(UiCall::Kind kind) const;
    std::vector<std::wstring> PromptTexts() const;
    std::vector<unsigned> ProgressPositions() const;
    std::wstring StatusText() const;
    // Every outcome reported, in order, as the code told it.
    std::vector<OutcomeReport> Reports() const;

    std::optional<std::wstring> ChooseImage(UpdateWork work, const std::wstring& initialFolder) override;
    bool ConfirmImage(const FirmwareInfo& record) override;
    void ShowProgress(std::uint64_t sentBytes, std::uint64_t totalBytes) override;
    void ResetProgress() override;
    void EnableUpdateButton(bool enable) override;
    void ShowStatusLine(bool show) override;
    void ShowVersion(std::uint32_t versionWord) override;
    void ReportOutcome(const OutcomeReport& report) override;

    // The dialogs and the bar as a front end meets them, already worded (ScriptedFrontEnd).
    int ShowPrompt(std::wstring text, int form);
    void ShowMessageBox(const std::wstring& text, const std::wstring& caption);
    std::optional<std::wstring> ChooseFile(const std::wstring& filterText, const std::wstring& pattern,
                                           const std::wstring& initialName, const std::wstring& initialFolder);
    void SetProgress(unsigned position);

private:
    void Record(UiCall call);

    mutable std::mutex m_Mutex;
    std::vector<UiCall> m_Calls;
    std::deque<int> m_PromptAnswers;
    std::deque<std::optional<std::wstring>> m_ChooserAnswers;
    std::function<void(const std::wstring&, int)> m_PromptHook;
    std::function<void(const UiCall&)> m_CallHook;
    std::wstring m_StatusText;
    std::vector<OutcomeReport> m_Reports;
};
