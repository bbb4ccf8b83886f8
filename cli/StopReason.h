#pragma once
// What the terminal says when the system stopped a command.
#include "cli/Interrupts.h"
#include "cli/TerminalOutput.h"

// Says why the system asked the program to end (SIGTERM, the console closed, logoff,
// shutdown); nothing after Ctrl-C or when nothing was asked.
void TellStopReason(CTerminalOutput& messages, const CInterrupts& interrupts);
