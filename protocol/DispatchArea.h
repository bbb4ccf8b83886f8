#pragma once
// The workers' dispatch guard and the input report it guards, kept together: the report can
// only be reached by a worker that holds the guard, so two workers never read into it or
// dispatch from it at once.
#include <array>
#include <cstdint>
#include <mutex>

class CDispatchArea {
public:
    // The guard, held for a Held's life; Report() is the input report (report id stripped)
    // that this pass reads into and dispatches from.
    class Held {
    public:
        explicit Held(CDispatchArea& area)
            : m_Lock(area.m_Mutex)
            , m_Report(area.m_InputReport)
        {
        }
        std::array<std::uint8_t, 64>& Report() { return m_Report; }

    private:
        std::lock_guard<std::mutex> m_Lock;
        std::array<std::uint8_t, 64>& m_Report;
    };

    // Takes the guard; one pass (read, dispatch, poll) or channel open at a time. Never taken
    // on the GUI thread.
    [[nodiscard]] Held Hold() { return Held(*this); }

private:
    std::mutex m_Mutex;
    std::array<std::uint8_t, 64> m_InputReport{};  // guarded by m_Mutex
};
