/*
 * Records what it is told to show and passes calls on to user, whose results answer the prompts
 * and file choices. Status lines, progress positions and confirmed records are kept in call order
 * under one mutex. The getters return copies, so a test can read them while another thread is
 * still reporting.
 */
#include "tests/support/ScriptedFrontEnd.h"

std::vector<StatusLine> ScriptedFrontEnd::StatusLines() const
{
    std::lock_guard lock(m_Mutex);
    return m_Lines;
}

std::vector<ProgressPosition> ScriptedFrontEnd::Progress() const
{
    std::lock_guard lock(m_Mutex);
    return m_Progress;
}

std::vector<FirmwareInfo> ScriptedFrontEnd::ConfirmedRecords() const
{
    std::lock_guard lock(m_Mutex);
    return m_Records;
}

int ScriptedFrontEnd::ShowPrompt(std::wstring text, int form)
{
    return user.ShowPrompt(std::move(text), form);
}

int ScriptedFrontEnd::ConfirmImage(const std::wstring& text, const FirmwareInfo& record)
{
    {
        // The inner scope releases the lock before the call below, so code run from there can use
        // the getters without deadlocking.
        std::lock_guard lock(m_Mutex);
        m_Records.push_back(record);
    }
    // The qualified name runs the base class's version; an unqualified call would recurse.
    return IFrontEnd::ConfirmImage(text, record);
}

void ScriptedFrontEnd::ShowMessageBox(const std::wstring& text, const std::wstring& caption)
{
    user.ShowMessageBox(text, caption);
}

std::optional<std::wstring> ScriptedFrontEnd::ChooseFile(const std::wstring& filterText, const std::wstring& pattern,
                                                         const std::wstring& initialName,
                                                         const std::wstring& initialFolder)
{
    return user.ChooseFile(filterText, pattern, initialName, initialFolder);
}

void ScriptedFrontEnd::ShowUpdateButton(bool enabled)
{
    user.EnableUpdateButton(enabled);
}

void ScriptedFrontEnd::ShowStatusLine(const StatusLine& line)
{
    {
        std::lock_guard lock(m_Mutex);
        m_Lines.push_back(line);
    }
    // Only whether the line has text is passed on; an empty line gives false but is still recorded
    // above.
    user.ShowStatusLine(!line.text.empty());
}

void ScriptedFrontEnd::ShowProgress(const ProgressPosition& position)
{
    {
        std::lock_guard lock(m_Mutex);
        m_Progress.push_back(position);
    }
    user.SetProgress(position.percent);
}
