#pragma once
// A gate that lets a fixed number of threads start together: each calls ArriveAndWait and none
// returns before all have arrived. Made of a mutex and a condition variable because the standard
// latch waits through the library's atomic-wait pool, which loses wake-ups where there is no futex
// (MinGW-w64): a thread can sleep forever on a latch that is already open.
#include <condition_variable>
#include <cstddef>
#include <mutex>

class StartGate {
public:
    explicit StartGate(std::size_t parties)
        : m_Waiting(parties)
    {
    }

    void ArriveAndWait()
    {
        std::unique_lock lock(m_Mutex);
        if (m_Waiting > 0 && --m_Waiting == 0) {
            m_Open.notify_all();
            return;
        }
        m_Open.wait(lock, [this] { return m_Waiting == 0; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Open;
    std::size_t m_Waiting;
};
