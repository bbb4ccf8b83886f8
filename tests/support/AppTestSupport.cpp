/*
 * Polls a condition while the GUI thread's events keep running.
 */
#include "tests/support/AppTestSupport.h"

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    return PollUntil(
        [&] {
            if (done())
                return true;
            // Takes events for about 20 ms at most before done() is asked again.
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            return false;
        },
        limit, std::chrono::milliseconds{2});
}
