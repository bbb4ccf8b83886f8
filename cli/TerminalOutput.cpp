/*
 * Writes messages, questions and progress to one stream from any thread. The public methods each
 * hold the mutex for the whole call, and text first closes a bar still open on its line, so the
 * two do not mix.
 */
#include "cli/TerminalOutput.h"

#include "cli/Utf8.h"
#include "common/Texts.h"

#include <chrono>

CTerminalOutput::CTerminalOutput(std::ostream& err, bool isTerminal)
    : m_Err(err)
    , m_IsTerminal(isTerminal)
{
}

// The caller must already hold m_Mutex; it is not recursive, so locking it here again would not
// work.
void CTerminalOutput::EndBarLine()
{
    if (m_BarOpen)
        m_Err << '\n';
    m_BarOpen = false;
}

void CTerminalOutput::Message(const std::wstring& text)
{
    std::lock_guard lock(m_Mutex);
    EndBarLine();
    m_Err << Utf8(text) << '\n' << std::flush;
}

void CTerminalOutput::Lines(const std::vector<std::wstring>& lines)
{
    std::lock_guard lock(m_Mutex);
    EndBarLine();
    for (const std::wstring& line : lines)
        m_Err << Utf8(line) << '\n';
    m_Err << std::flush;
}

void CTerminalOutput::Ask(const std::wstring& question)
{
    std::lock_guard lock(m_Mutex);
    EndBarLine();
    m_Err << Utf8(question) << std::flush;
}

void CTerminalOutput::Progress(const ProgressPosition& sample)
{
    std::lock_guard lock(m_Mutex);
    // Only a change of percentage is shown, so rate and time left are refreshed at those moments
    // too.
    if (static_cast<int>(sample.percent) == m_LastPercent)
        return;
    m_LastPercent = static_cast<int>(sample.percent);
    if (m_IsTerminal) {
        std::string bar = m_Line.Bar(sample, std::chrono::steady_clock::now(), Utf8(LoadText(TextTimeLeft)));
        // Blanks over the rest of a longer earlier bar (no terminal escapes: consoles differ).
        const std::size_t length = bar.size();
        if (length < m_LastBarLength)
            bar.append(m_LastBarLength - length, ' ');
        // The length without the blanks is kept, since the blanks have already cleared the rest:
        // after 60 characters, a bar of 55 gets 5 blanks and 55 is remembered.
        m_LastBarLength = length;
        m_Err << '\r' << bar << std::flush;
        m_BarOpen = true;
    } else {
        m_Err << CProgressLine::Plain(sample) << '\n' << std::flush;
    }
}

void CTerminalOutput::NewProgress()
{
    std::lock_guard lock(m_Mutex);
    EndBarLine();
    m_Line = CProgressLine();
    // No percentage equals -1, so the first position of the new update is shown even when it
    // repeats the last one.
    m_LastPercent = -1;
    m_LastBarLength = 0;
}
