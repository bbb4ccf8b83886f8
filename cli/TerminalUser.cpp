#include "cli/TerminalUser.h"

#include "common/Texts.h"

CTerminalUser::CTerminalUser(CTerminalOutput& output)
    : m_Output(output)
{
}

void CTerminalUser::SetChosenFile(std::wstring path)
{
    std::lock_guard lock(m_Mutex);
    m_ChosenFile = std::move(path);
}

void CTerminalUser::SetConfirmedImage(const FirmwareInfo& record)
{
    std::lock_guard lock(m_Mutex);
    m_ConfirmedImage = record;
}

int CTerminalUser::ShowPrompt(std::wstring text, int form)
{
    m_Output.Message(text);
    // Nobody at the terminal answers a question that was not asked before the update began.
    return form == PromptFormOkCancel ? PromptCancel : PromptOk;
}

int CTerminalUser::ConfirmImage(const std::wstring& text, const FirmwareInfo& record)
{
    {
        std::lock_guard lock(m_Mutex);
        if (m_ConfirmedImage && *m_ConfirmedImage == record)
            return PromptOk;  // asked and answered on the terminal already
    }
    // A record nobody confirmed (the file changed since it was confirmed): no.
    m_Output.Message(text);
    m_Output.Message(LoadText(TextNotConfirmed));
    return PromptCancel;
}

void CTerminalUser::ShowMessageBox(const std::wstring& text, const std::wstring& /*caption*/)
{
    m_Output.Message(text);
}

std::optional<std::wstring> CTerminalUser::ChooseFile(const std::wstring& /*filterText*/,
                                                      const std::wstring& /*pattern*/,
                                                      const std::wstring& /*initialName*/,
                                                      const std::wstring& /*initialFolder*/)
{
    std::lock_guard lock(m_Mutex);
    return m_ChosenFile;
}

void CTerminalUser::ShowUpdateButton(bool /*enabled*/) {}

void CTerminalUser::ShowStatusLine(const StatusLine& /*line*/) {}

void CTerminalUser::ShowProgress(const ProgressPosition& position)
{
    // The success paths set the bar back to 0; on a terminal the finished bar stays.
    if (position.percent == 0)
        return;
    m_Output.Progress(position);
}
