// The answer from a console through ReadConsoleW; from a pipe or a file through the stream.
#include "cli/ConsoleAnswer.h"

#include "cli/Utf8.h"

#include <windows.h>

#include <iostream>

namespace {

// The console's line editing hands over at most this many characters a read; a longer line
// comes in several reads.
constexpr DWORD ReadChunk = 256;

// Reads one line typed on the console; false when the read ended without one (Ctrl-C, Ctrl-Z,
// a failed read).
bool ReadConsoleLine(HANDLE console, std::wstring& line)
{
    line.clear();
    for (;;) {
        wchar_t chunk[ReadChunk];
        DWORD read = 0;
        if (!ReadConsoleW(console, chunk, ReadChunk, &read, nullptr) || read == 0)
            return false;
        line.append(chunk, read);
        const std::size_t end = line.find(L'\n');
        if (end != std::wstring::npos) {
            line.erase(end);
            if (!line.empty() && line.back() == L'\r')
                line.pop_back();
            // Ctrl-Z at the start of a line is the console's end of input.
            return line.empty() || line.front() != L'\x1A';
        }
    }
}

}  // namespace

ConsoleAnswer ReadConsoleAnswer(std::istream& in, const CInterrupts& interrupts)
{
    const int pressesBefore = interrupts.Count();
    ConsoleAnswer answer;
    bool read = false;
    DWORD mode = 0;
    const HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
    if (&in == &std::cin && console != nullptr && console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode)) {
        std::wstring line;
        read = ReadConsoleLine(console, line);
        if (read)
            answer.line = Utf8(line);
    } else {
        read = static_cast<bool>(std::getline(in, answer.line));
    }
    // Ctrl-C ends a console read at once, but its handler runs on a thread of its own that the
    // system starts after that: it is given its moment before the end counts as closed input.
    const bool interrupted = read ? interrupts.InterruptedSince(pressesBefore)
                                  : interrupts.InterruptedWithin(pressesBefore, InterruptHandlerMoment);
    if (interrupted)
        answer.end = ConsoleAnswer::End::Interrupted;
    else
        answer.end = read ? ConsoleAnswer::End::Line : ConsoleAnswer::End::Closed;
    return answer;
}
