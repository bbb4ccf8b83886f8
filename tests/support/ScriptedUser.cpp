#include "tests/support/ScriptedUser.h"

void ScriptedUser::QueuePromptAnswer(int answer)
{
    std::lock_guard lock(m_Mutex);
    m_PromptAnswers.push_back(answer);
}

void ScriptedUser::QueueChosenFile(std::wstring path)
{
    std::lock_guard lock(m_Mutex);
    m_ChooserAnswers.emplace_back(std::move(path));
}

void ScriptedUser::QueueChooserCancel()
{
    std::lock_guard lock(m_Mutex);
    m_ChooserAnswers.emplace_back(std::nullopt);
}

void ScriptedUser::OnPrompt(std::function<void(const std::wstring&, int)> hook)
{
    std::lock_guard lock(m_Mutex);
    m_PromptHook = std::move(hook);
}

std::vector<UiCall> ScriptedUser::Calls() const
{
    std::lock_guard lock(m_Mutex);
    return m_Calls;
}

std::vector<UiCall> ScriptedUser::CallsOf(UiCall::Kind kind) const
{
    std::vector<UiCall> selected;
    for (const auto& call : Calls())
        if (call.kind == kind)
            selected.push_back(call);
    return selected;
}

std::vector<std::wstring> ScriptedUser::PromptTexts() const
{
    std::vector<std::wstring> texts;
    for (const auto& call : CallsOf(UiCall::Prompt))
        texts.push_back(call.text);
    return texts;
}

std::vector<unsigned> ScriptedUser::ProgressPositions() const
{
    std::vector<unsigned> positions;
    for (const auto& call : CallsOf(UiCall::Progress))
        positions.push_back(static_cast<unsigned>(call.value));
    return positions;
}

std::wstring ScriptedUser::StatusText() const
{
    std::lock_guard lock(m_Mutex);
    return m_StatusText;
}

void ScriptedUser::OnCall(std::function<void(const UiCall&)> hook)
{
    std::lock_guard lock(m_Mutex);
    m_CallHook = std::move(hook);
}

void ScriptedUser::Record(UiCall call)
{
    std::function<void(const UiCall&)> hook;
    {
        std::lock_guard lock(m_Mutex);
        m_Calls.push_back(call);
        hook = m_CallHook;
    }
    // Outside the lock: the hook may act on the engine, which may call back.
    if (hook)
        hook(call);
}

int ScriptedUser::ShowPrompt(std::wstring text, int form)
{
    Record({UiCall::Prompt, text, {}, {}, form, {}});
    std::function<void(const std::wstring&, int)> hook;
    int answer = 1;
    {
        std::lock_guard lock(m_Mutex);
        hook = m_PromptHook;
        if (!m_PromptAnswers.empty()) {
            answer = m_PromptAnswers.front();
            m_PromptAnswers.pop_front();
        }
    }
    if (hook)
        hook(text, form);
    return answer;
}

void ScriptedUser::ShowMessageBox(const std::wstring& text, const std::wstring& caption)
{
    Record({UiCall::MessageBox, text, caption, {}, 0, {}});
}

std::optional<std::wstring> ScriptedUser::ChooseFile(const std::wstring& filterText, const std::wstring& pattern,
                                                     const std::wstring& initialName, const std::wstring& initialFolder)
{
    Record({UiCall::ChooseFile, filterText, pattern, initialFolder, 0, initialName});
    std::lock_guard lock(m_Mutex);
    if (m_ChooserAnswers.empty())
        return std::nullopt;
    auto answer = std::move(m_ChooserAnswers.front());
    m_ChooserAnswers.pop_front();
    return answer;
}

void ScriptedUser::EnableUpdateButton(bool enable)
{
    Record({UiCall::EnableButton, {}, {}, {}, enable ? 1 : 0, {}});
}

void ScriptedUser::ShowStatusLine(bool show)
{
    Record({UiCall::StatusLine, {}, {}, {}, show ? 1 : 0, {}});
}

void ScriptedUser::SetStatusText(const std::wstring& text)
{
    Record({UiCall::StatusText, text, {}, {}, 0, {}});
    std::lock_guard lock(m_Mutex);
    m_StatusText = text;
}

void ScriptedUser::SetProgress(unsigned position)
{
    Record({UiCall::Progress, {}, {}, {}, static_cast<long>(position), {}});
}
