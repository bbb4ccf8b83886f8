// The closing window's wait for its workers: it ends once the ending has, carrying out the
// window calls that other threads send meanwhile, with its wake event and without one (the
// system could not make it). Either way it sleeps between its rounds instead of spinning.
#include "win32/ClosingWait.h"

#include "tests/win32/WindowFinder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {

constexpr DWORD RoundMilliseconds = 50;

HANDLE NoEvent()
{
    return nullptr;
}

struct WaitCase {
    const char* name;
    WakeEventMaker makeEvent;
};

void PrintTo(const WaitCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClosingWait : public testing::TestWithParam<WaitCase> {};

TEST_P(ClosingWait, EndsAfterTheEndingServingSentCallsAndSleepingBetweenRounds)
{
    // A window of the waiting thread that the ending calls, as a worker sets the status line.
    const HWND target = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(target, nullptr);
    std::atomic<int> rounds{0};
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    };

    RunServingSentCalls(
        [&] {
            SendMessageW(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"served"));
            // Keeps the wait going for some rounds of its own.
            while ((rounds < 3 || since() < std::chrono::milliseconds(400)) && since() < std::chrono::seconds(20))
                Sleep(5);
        },
        [&] { ++rounds; }, RoundMilliseconds, GetParam().makeEvent);
    const auto waited = since();

    EXPECT_EQ(WindowText(target), L"served");
    EXPECT_GE(rounds, 3);
    // One round per wake: the round's time, or a call sent to the thread (there was one). A
    // spinning wait would count thousands; the bound leaves the clock twice the room it needs.
    EXPECT_LE(rounds, waited.count() / (RoundMilliseconds / 2) + 3) << "waited " << waited.count() << " ms";
    DestroyWindow(target);
}

INSTANTIATE_TEST_SUITE_P(WakeEvents, ClosingWait,
                         testing::Values(WaitCase{"WithItsWakeEvent", MakeWakeEvent},
                                         WaitCase{"WithoutAWakeEventTheSystemCouldNotMake", NoEvent}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
