#pragma once
// Why an update failed and what to do next, for the terminal: the failure message the windows
// show says only that it failed; the typed outcome says why.
#include "common/UpdateOutcome.h"
#include "device/HidBus.h"

#include <chrono>
#include <string>
#include <vector>

// The lines that follow the failure message for this outcome: the reason and what to do next.
// None for an outcome whose own message says all (a success, a refused file's reason shown
// before, a stop, the drive copy's message boxes). channelFailure: the system's words for a
// report that could not be written; silenceLimit: how long a silent receiver was waited for.
std::vector<std::wstring> FailureReasonLines(const UpdateOutcome& outcome, const HidFailure& channelFailure,
                                             std::chrono::milliseconds silenceLimit);
