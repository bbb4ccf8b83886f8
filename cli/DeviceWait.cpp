/*
 * Polls a condition on the calling thread and turns its completion, key presses, stop requests and
 * an optional limit into one result, with completion winning when several hold in the same pass.
 */
#include "cli/DeviceWait.h"

#include <thread>

WaitEnd WaitForDevice(const std::function<bool()>& done, CInterrupts& interrupts, int pressesBefore, int pressesToStop,
                      CTerminalOutput& messages, const std::wstring& warning,
                      std::optional<std::chrono::milliseconds> limit)
{
    const auto start = std::chrono::steady_clock::now();
    int warned = 0;
    for (;;) {
        if (done())
            return WaitEnd::Done;
        const int presses = interrupts.Count() - pressesBefore;
        if (presses >= pressesToStop || interrupts.StopRequested() != StopReason::None)
            return WaitEnd::Interrupted;
        // With pressesToStop 2, the first press warns once; two presses within one pass end the
        // wait above without a warning.
        if (presses > warned) {
            warned = presses;
            messages.Message(warning);
        }
        // done() is asked again because it may have come true since the top of this pass.
        if (limit && std::chrono::steady_clock::now() - start >= *limit)
            return done() ? WaitEnd::Done : WaitEnd::TimedOut;
        // The signal handler only counts, so the count is looked at a few dozen times a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
