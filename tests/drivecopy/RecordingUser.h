#pragma once
// A scripted user for the drive copy: picks a given file (or cancels) and records every
// prompt and message box. It may be asked from several threads at once.
#include "UserInterface.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct ShownMessage {
    std::wstring text;
    std::wstring caption;
    bool operator==(const ShownMessage&) const = default;
};

struct FileChoice {
    std::wstring filterText;
    std::wstring pattern;
    std::wstring initialFolder;
};

class RecordingUser : public IUserInterface {
public:
    // The file the user picks; nothing means the chooser is cancelled.
    explicit RecordingUser(std::optional<std::wstring> fileToChoose);

    // Runs inside ChooseFile before it answers, on the asking thread.
    void WhileChoosing(std::function<void()> action);

    std::vector<std::wstring> Prompts() const;
    std::vector<ShownMessage> Messages() const;
    std::vector<FileChoice> FileChoices() const;

    int ShowPrompt(std::wstring text, int form) override;
    void ShowMessageBox(const std::wstring& text, const std::wstring& caption) override;
    std::optional<std::wstring> ChooseFile(const std::wstring& filterText, const std::wstring& pattern,
                                           const std::wstring& initialFolder) override;
    // The drive copy never touches these controls; a call shows up as a prompt so it fails
    // the tests' expectations.
    void EnableUpdateButton(bool enable) override;
    void ShowStatusLine(bool show) override;
    void SetStatusText(const std::wstring& text) override;
    void SetProgress(unsigned position) override;

private:
    void RecordUnexpected(const std::wstring& what);

    const std::optional<std::wstring> m_FileToChoose;
    std::function<void()> m_WhileChoosing;
    mutable std::mutex m_Lock;
    std::vector<std::wstring> m_Prompts;
    std::vector<ShownMessage> m_Messages;
    std::vector<FileChoice> m_FileChoices;
};
