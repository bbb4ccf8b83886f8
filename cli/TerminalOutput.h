#pragma once
// Standard error as the terminal front end talks to the user there: messages, questions and
// the progress display. Any thread may call; what one call writes is never split by another.
// A stream that fails (a closed pipe, a full disk) is given up on quietly: the device work
// goes on, and the exit code still tells the outcome.
#include "cli/ProgressLine.h"

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

class CTerminalOutput {
public:
    // isTerminal: redraw one progress bar in place; otherwise one line per position.
    CTerminalOutput(std::ostream& err, bool isTerminal);

    // A message on a line of its own.
    void Message(const std::wstring& text);
    // Messages, each on a line of its own, together.
    void Lines(const std::vector<std::wstring>& lines);
    // A question, left open on its line for the answer.
    void Ask(const std::wstring& question);
    // A new progress position; positions already shown are not shown again.
    void Progress(const ProgressPosition& sample);
    // The next positions belong to a new update (the next device of an update run): its bar
    // starts afresh, its rate counted from its own start.
    void NewProgress();

private:
    // Ends a progress bar that is being redrawn, so the next text starts on a new line.
    void EndBarLine();

    std::mutex m_Mutex;
    std::ostream& m_Err;
    const bool m_IsTerminal;
    CProgressLine m_Line;
    bool m_BarOpen = false;
    int m_LastPercent = -1;
    std::size_t m_LastBarLength = 0;
};
