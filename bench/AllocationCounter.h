#pragma once
// Counts the allocations (global operator new) made by the host on a thread that asks for it:
// while a thread counts, every allocation it makes outside the device (see DeviceSide) adds
// one. The benchmark program replaces the global operator new for this.
#include <cstddef>

namespace AllocationCounter {

// The calling thread counts from now on, or stops counting.
void CountOnThisThread(bool on);
// Allocations counted so far, over all threads.
std::size_t Counted();

// While one lives, the calling thread is inside the device (the emulated receiver, which
// stands for hardware and the kernel): its allocations are not the host's.
class DeviceSide {
public:
    DeviceSide();
    ~DeviceSide();
    DeviceSide(const DeviceSide&) = delete;
    DeviceSide& operator=(const DeviceSide&) = delete;
};

}  // namespace AllocationCounter
