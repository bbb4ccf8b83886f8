#pragma once
// Standard output and standard error as the terminal front end writes to them on Windows. The
// front end writes UTF-8. A console is given the text as UTF-16 through WriteConsoleW, so it
// shows every character whatever its code page; a file or a pipe is given the UTF-8 bytes as
// they are.
#include <windows.h>

#include <streambuf>
#include <string>

class CConsoleOutput : public std::streambuf {
public:
    // handle: the stream's handle (not closed here). Whether it is a console is told once.
    explicit CConsoleOutput(HANDLE handle);
    // Writes what is still held.
    ~CConsoleOutput() override;
    CConsoleOutput(const CConsoleOutput&) = delete;
    CConsoleOutput& operator=(const CConsoleOutput&) = delete;

    bool IsConsole() const { return m_IsConsole; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    // Writes what is held; a character cut by the end of the text waits for its other bytes.
    int sync() override;

private:
    bool WriteHeld();

    HANDLE m_Handle;
    bool m_IsConsole;
    std::string m_Held;  // UTF-8 not written yet
};

// How many leading bytes of UTF-8 text end on a character boundary: a sequence cut off by the
// end of the text (its lead byte and fewer continuation bytes than it announces) is left out.
std::size_t WholeCharacterPrefix(const std::string& utf8);
