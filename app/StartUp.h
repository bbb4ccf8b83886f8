#pragma once
// How a window's program starts and ends, the same for every window: the machine's seams (with
// ORVANE_RECORD and ORVANE_REPLAY, a recording or a replay of them), then in this order the
// recording's problem (the window then never opens), its notices, the window until it closes,
// and the recording's closing notes. A window gives only its own two steps.
#include "app/AppSeams.h"

#include <functional>
#include <string>

class CMachineSeams;

// What a message of the start or the end is, for its icon.
enum class StartUpMessage {
    Problem,  // the window does not open
    Notice,  // before the window opens
    ClosingNote,  // after the window has closed
};

struct StartUpSteps {
    // Shows text in a message box with OK alone and the caption, and returns once answered.
    std::function<void(const std::wstring& text, const std::wstring& caption, StartUpMessage kind)> tell;
    // Runs the window on these seams and returns once it has closed.
    std::function<void(AppSeams seams)> runWindow;
};

// On the machine's seams from the environment; they outlive the window that uses them.
void RunStartUp(const StartUpSteps& steps);
// On the given machine's seams.
void RunStartUp(CMachineSeams& machine, const StartUpSteps& steps);
