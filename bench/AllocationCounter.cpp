/*
 * Replaces the global operator new and delete with malloc and free, so that allocations can be
 * counted thread by thread. The replaced forms of new go through Allocate, which adds one to a
 * total shared by all threads, but only while the calling thread has counting on and is outside
 * any DeviceSide. The total is not reset, so a caller subtracts two readings of Counted().
 */
#include "bench/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

thread_local bool t_Counting = false;
// A depth and not a flag, so that the end of a nested DeviceSide does not end the outer one.
thread_local int t_DeviceDepth = 0;
std::atomic<std::size_t> g_Counted{0};

void* Allocate(std::size_t size)
{
    if (t_Counting && t_DeviceDepth == 0)
        g_Counted.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here; operator new must return a
    // block even for size 0.
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

}  // namespace

namespace AllocationCounter {

void CountOnThisThread(bool on)
{
    t_Counting = on;
}

std::size_t Counted()
{
    return g_Counted.load();
}

DeviceSide::DeviceSide()
{
    ++t_DeviceDepth;
}

DeviceSide::~DeviceSide()
{
    --t_DeviceDepth;
}

}  // namespace AllocationCounter

// The replaced global allocation functions (the aligned forms keep the library's own, which
// pair among themselves).
void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete[](void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
