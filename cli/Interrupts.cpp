/*
 * Polls every 5 ms for a press or a stop request until the given time is up.
 */
#include "cli/Interrupts.h"

#include <thread>

bool CInterrupts::InterruptedWithin(int pressesBefore, std::chrono::milliseconds moment) const
{
    const auto deadline = std::chrono::steady_clock::now() + moment;
    while (!InterruptedSince(pressesBefore)) {
        // Tested after the condition, so a zero moment still sees an earlier press.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
