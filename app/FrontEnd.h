#pragma once
// What the application needs from a front end (the Qt window, the Win32 window, the
// terminal): the dialogs the application words (IUserDialogs), and drawing the state the
// application keeps (the Update button, the status line, the progress bar). The application
// decides what is shown; the front end only shows it.
//
// Any thread may call: the dialogs block their caller until the user
// has answered (and answer "cancelled" at once while the front end is closing), the drawing
// calls until the front end has drawn, except ShowProgress, which never waits.
#include "app/UserDialogs.h"

#include <cstdint>
#include <string>
#include <utility>

// The status line: the receiver's version, or why an attached receiver cannot be used.
struct StatusLine {
    std::wstring text;
    std::wstring tooltip;  // the explanation and its fix, while the line says "no access"

    bool operator==(const StatusLine&) const = default;
};

// The progress bar's range is 0 to ProgressMaximum in every front end.
constexpr unsigned ProgressMaximum = 100;

struct ProgressPosition {
    unsigned percent = 0;  // 0 to ProgressMaximum
    std::uint64_t sentBytes = 0;  // payload bytes sent, no more than totalBytes
    std::uint64_t totalBytes = 0;  // the payload's length; 0 while no stream has begun

    bool operator==(const ProgressPosition&) const = default;
};

class IFrontEnd : public IUserDialogs {
public:
    // Drawing: each is called whenever its part of the state changes.
    virtual void ShowUpdateButton(bool enabled) = 0;
    virtual void ShowStatusLine(const StatusLine& line) = 0;
    virtual void ShowProgress(const ProgressPosition& position) = 0;

    // A prompt the application has to show at start: a window shows it from its event loop
    // once the call in hand has returned and the window is up, without waiting for the
    // answer. A front end without an event loop shows it at once.
    virtual void ShowPromptLater(std::wstring text, int form) { ShowPrompt(std::move(text), form); }
};
