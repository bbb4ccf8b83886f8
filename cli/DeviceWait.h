#pragma once
// Waiting on the main thread while the core's workers talk to the device, with Ctrl-C.
#include "cli/Interrupts.h"
#include "cli/TerminalOutput.h"

#include <chrono>
#include <functional>
#include <optional>

enum class WaitEnd { Done, TimedOut, Interrupted };

// Checks done() until it holds, the limit has passed, or Ctrl-C has been pressed
// `pressesToStop` times since the count stood at pressesBefore (taken before the device work
// began, so a press while it starts counts too), or the system has asked the program to end.
// With more than one press needed, each press before the last shows `warning`.
WaitEnd WaitForDevice(const std::function<bool()>& done, CInterrupts& interrupts, int pressesBefore, int pressesToStop,
                      CTerminalOutput& messages, const std::wstring& warning,
                      std::optional<std::chrono::milliseconds> limit = std::nullopt);
