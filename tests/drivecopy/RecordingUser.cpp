/*
 * Answers the drive copy with fixed replies and logs what it was asked. Calls append to three
 * lists under one mutex, and the getters copy a list out under that mutex, so a test can look
 * while other threads still ask. Calls the drive copy should not make are logged among the
 * prompts.
 */
#include "RecordingUser.h"

RecordingUser::RecordingUser(std::optional<std::wstring> fileToChoose)
    : m_FileToChoose(std::move(fileToChoose))
{
}

void RecordingUser::WhileChoosing(std::function<void()> action)
{
    // Stored without the lock, so it must be set before any thread can ask for a file.
    m_WhileChoosing = std::move(action);
}

std::vector<std::wstring> RecordingUser::Prompts() const
{
    std::lock_guard lock(m_Lock);
    return m_Prompts;
}

std::vector<ShownMessage> RecordingUser::Messages() const
{
    std::lock_guard lock(m_Lock);
    return m_Messages;
}

std::vector<FileChoice> RecordingUser::FileChoices() const
{
    std::lock_guard lock(m_Lock);
    return m_FileChoices;
}

int RecordingUser::ShowPrompt(std::wstring text, int form)
{
    std::lock_guard lock(m_Lock);
    m_Prompts.push_back(form == 1 ? L"[OK/Cancel] " + text : text);
    return 1;
}

void RecordingUser::ShowMessageBox(const std::wstring& text, const std::wstring& caption)
{
    std::lock_guard lock(m_Lock);
    m_Messages.push_back({text, caption});
}

std::optional<std::wstring> RecordingUser::ChooseFile(const std::wstring& filterText, const std::wstring& pattern,
                                                      const std::wstring& initialFolder)
{
    {
        std::lock_guard lock(m_Lock);
        m_FileChoices.push_back({filterText, pattern, initialFolder});
    }
    // Runs after the lock is released, so the action may read the records or show a prompt without
    // deadlocking on the mutex.
    if (m_WhileChoosing)
        m_WhileChoosing();
    return m_FileToChoose;
}

void RecordingUser::EnableUpdateButton(bool enable)
{
    RecordUnexpected(L"EnableUpdateButton " + std::to_wstring(enable));
}

void RecordingUser::ShowStatusLine(bool show)
{
    RecordUnexpected(L"ShowStatusLine " + std::to_wstring(show));
}

void RecordingUser::SetStatusText(const std::wstring& text)
{
    RecordUnexpected(L"SetStatusText " + text);
}

void RecordingUser::SetProgress(unsigned position)
{
    RecordUnexpected(L"SetProgress " + std::to_wstring(position));
}

void RecordingUser::RecordUnexpected(const std::wstring& what)
{
    std::lock_guard lock(m_Lock);
    m_Prompts.push_back(L"[unexpected] " + what);
}
