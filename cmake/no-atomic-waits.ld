/* Given to the linker with every Windows program. The standard library's atomic waits
   (std::latch, std::barrier, std::counting_semaphore, std::atomic<T>::wait) have no futex on
   Windows and fall back to a pool of condition variables that loses wake-ups: a waiter can sleep
   forever. Any use of them pulls in the pool's table, and this assertion stops the link. */
ASSERT(!DEFINED(_ZZNSt8__detail18__waiter_pool_base6_S_forEPKvE3__w),
       "std::latch, std::barrier, std::counting_semaphore and std::atomic<T>::wait lose wake-ups on MinGW-w64 (no futex): use a mutex and a condition variable")
