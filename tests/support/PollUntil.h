#pragma once
// Bounded waiting for threads other than the GUI thread's event loop: a test waits at most
// WaitLimit for a condition and then fails instead of hanging.
#include <chrono>
#include <functional>
#include <thread>

constexpr std::chrono::milliseconds WaitLimit{10'000};

// Checks done() until it holds or the limit has passed, resting pause between checks (done()
// may itself do the work that moves things on; then no rest is needed). Returns done().
inline bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = WaitLimit,
                      std::chrono::milliseconds pause = std::chrono::milliseconds{1})
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (pause > std::chrono::milliseconds::zero())
            std::this_thread::sleep_for(pause);
    }
    return true;
}
