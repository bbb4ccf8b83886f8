#include "cli/TerminalUser.h"

#include "common/Texts.h"

#include <algorithm>

CTerminalUser::CTerminalUser(CTerminalOutput& output)
    : m_Output(output)
{
}

void CTerminalUser::SetChosenFile(std::wstring path)
{
    std::lock_guard lock(m_Mutex);
    m_ChosenFile = std::move(path);
}

void CTerminalUser::SetConfirmedText(std::wstring text)
{
    std::lock_guard lock(m_Mutex);
    m_ConfirmedText = std::move(text);
}

void CTerminalUser::SetProgressSource(const UpdateContext* context)
{
    std::lock_guard lock(m_Mutex);
    m_Progress = context;
}

std::vector<std::wstring> CTerminalUser::Shown() const
{
    std::lock_guard lock(m_Mutex);
    return m_Shown;
}

bool CTerminalUser::WasShown(int n) const
{
    const std::wstring text = LoadText(n);
    std::lock_guard lock(m_Mutex);
    return std::find(m_Shown.begin(), m_Shown.end(), text) != m_Shown.end();
}

std::optional<std::wstring> CTerminalUser::StatusText() const
{
    std::lock_guard lock(m_Mutex);
    return m_StatusText;
}

int CTerminalUser::FileRequests() const
{
    std::lock_guard lock(m_Mutex);
    return m_FileRequests;
}

void CTerminalUser::Show(const std::wstring& text)
{
    {
        std::lock_guard lock(m_Mutex);
        m_Shown.push_back(text);
    }
    m_Output.Message(text);
}

int CTerminalUser::ShowPrompt(std::wstring text, int form)
{
    if (form == PromptFormOkCancel) {
        bool confirmed = false;
        {
            std::lock_guard lock(m_Mutex);
            confirmed = m_ConfirmedText && *m_ConfirmedText == text;
        }
        if (confirmed)
            return PromptOk;  // asked and answered on the terminal already
        // A question nobody confirmed (the file changed since it was confirmed): no.
        Show(text);
        Show(LoadText(TextNotConfirmed));
        return PromptCancel;
    }
    Show(text);
    return PromptOk;
}

void CTerminalUser::ShowMessageBox(const std::wstring& text, const std::wstring& /*caption*/)
{
    Show(text);
}

std::optional<std::wstring> CTerminalUser::ChooseFile(const std::wstring& /*filterText*/,
                                                      const std::wstring& /*pattern*/,
                                                      const std::wstring& /*initialFolder*/)
{
    std::lock_guard lock(m_Mutex);
    ++m_FileRequests;
    return m_ChosenFile;
}

void CTerminalUser::EnableUpdateButton(bool /*enable*/) {}

void CTerminalUser::ShowStatusLine(bool /*show*/) {}

void CTerminalUser::SetStatusText(const std::wstring& text)
{
    std::lock_guard lock(m_Mutex);
    m_StatusText = text;
}

void CTerminalUser::SetProgress(unsigned position)
{
    // The success paths set the bar back to 0; on a terminal the finished bar stays.
    if (position == 0)
        return;
    ProgressSample sample;
    sample.percent = std::min(position, 100u);
    {
        std::lock_guard lock(m_Mutex);
        if (m_Progress != nullptr) {
            sample.totalBytes = m_Progress->ImageTotal;
            // The last chunk may carry bytes from behind the payload.
            sample.sentBytes = std::min<std::uint64_t>(m_Progress->m_SentBytes, sample.totalBytes);
        }
    }
    m_Output.Progress(sample);
}
