/*
 * Turns typed calls into the words a user would see and passes them to the dialog and progress
 * methods, which log a UiCall through Record; prompts and the chooser then take their answer from
 * a queue. The log, reports, queues, hooks and status text share one mutex, released before a hook
 * runs so that the hook may call back into this object. Queue answers and set hooks before the
 * call that needs them: an empty queue gives its default at once instead of waiting.
 */
#include "tests/support/ScriptedUser.h"

#include "app/OutcomeWording.h"
#include "app/VersionText.h"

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

// Filters the copy that Calls returns and takes no lock itself: m_Mutex is not recursive, so
// holding it here would deadlock in Calls.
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

// Repeated positions are kept, and a ResetProgress shows up as a 0 among them.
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
        // A copy, so the hook stays callable while another thread replaces it through OnCall. The
        // call is already stored, so the hook finds it in Calls.
        hook = m_CallHook;
    }
    // Outside the lock: the hook may act on the engine, which may call back.
    if (hook)
        hook(call);
}

int ScriptedUser::ShowPrompt(std::wstring text, int form)
{
    // Recorded before the queue is read, so an OnCall hook can still queue the answer to this very
    // prompt.
    Record({UiCall::Prompt, text, {}, {}, form, {}});
    std::function<void(const std::wstring&, int)> hook;
    int answer = 1;
    {
        std::lock_guard lock(m_Mutex);
        hook = m_PromptHook;
        // Taken before the prompt hook runs: an answer queued in that hook serves the next prompt.
        // With only 2 queued, the first prompt returns 2 and the second the default 1.
        if (!m_PromptAnswers.empty()) {
            answer = m_PromptAnswers.front();
            m_PromptAnswers.pop_front();
        }
    }
    if (hook)
        hook(text, form);
    return answer;
}

std::vector<OutcomeReport> ScriptedUser::Reports() const
{
    std::lock_guard lock(m_Mutex);
    return m_Reports;
}

void ScriptedUser::ReportOutcome(const OutcomeReport& report)
{
    {
        std::lock_guard lock(m_Mutex);
        // Kept whatever the wording, so an outcome of form None appears in Reports but leaves no
        // UiCall.
        m_Reports.push_back(report);
    }
    const UserMessage message = OutcomeWording(report);
    switch (message.form) {
    case MessageForm::None:
        return;
    case MessageForm::Prompt:
        // The answer is dropped, but a queued one is still used up; a test that queues answers for
        // later prompts has to count this one.
        ShowPrompt(message.text, PromptFormOkOnly);
        return;
    case MessageForm::MessageBox:
        ShowMessageBox(message.text, message.caption);
        return;
    }
}

bool ScriptedUser::ConfirmImage(const FirmwareInfo& record)
{
    // Goes through the same queue as other prompts; an answer other than PromptOk counts as a
    // refusal.
    return ShowPrompt(ConfirmationText(record), PromptFormOkCancel) == PromptOk;
}

std::optional<std::wstring> ScriptedUser::ChooseImage(UpdateWork work, const std::wstring& initialFolder)
{
    const ImageChooserWords words = ChooserWording(work);
    return ChooseFile(words.filterText, words.pattern, words.initialName, initialFolder);
}

void ScriptedUser::EnableUpdateButton(bool enable)
{
    Record({UiCall::EnableButton, {}, {}, {}, enable ? 1 : 0, {}});
}

void ScriptedUser::ShowStatusLine(bool show)
{
    Record({UiCall::StatusLine, {}, {}, {}, show ? 1 : 0, {}});
}

void ScriptedUser::ShowVersion(std::uint32_t versionWord)
{
    const std::wstring text = StatusVersionText(versionWord);
    // Recorded first and without the lock, which Record takes itself. An OnCall hook that reads
    // StatusText here still gets the previous text.
    Record({UiCall::StatusText, text, {}, {}, 0, {}});
    std::lock_guard lock(m_Mutex);
    m_StatusText = text;
}

void ScriptedUser::ShowProgress(std::uint64_t sentBytes, std::uint64_t totalBytes)
{
    // The log holds the result of ProgressPercent, not the byte counts.
    SetProgress(ProgressPercent(sentBytes, totalBytes));
}

void ScriptedUser::ResetProgress()
{
    SetProgress(0);
}

void ScriptedUser::ShowMessageBox(const std::wstring& text, const std::wstring& caption)
{
    Record({UiCall::MessageBox, text, caption, {}, 0, {}});
}

std::optional<std::wstring> ScriptedUser::ChooseFile(const std::wstring& filterText, const std::wstring& pattern,
                                                     const std::wstring& initialName, const std::wstring& initialFolder)
{
    // The fields follow UiCall's order, so the pattern lands in detail and the initial name comes
    // last, after the unused value 0.
    Record({UiCall::ChooseFile, filterText, pattern, initialFolder, 0, initialName});
    std::lock_guard lock(m_Mutex);
    // An empty queue and a queued cancel look the same to the caller; only the queued one is
    // consumed.
    if (m_ChooserAnswers.empty())
        return std::nullopt;
    auto answer = std::move(m_ChooserAnswers.front());
    m_ChooserAnswers.pop_front();
    return answer;
}

void ScriptedUser::SetProgress(unsigned position)
{
    Record({UiCall::Progress, {}, {}, {}, static_cast<long>(position), {}});
}
