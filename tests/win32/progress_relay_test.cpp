// The progress hand-over between a worker and the GUI thread: an unchanged position costs
// nothing, at most one notification waits at a time, and the GUI thread always ends up with
// the latest position.
#include "win32/ProgressRelay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Counts notifications and keeps them waiting until the test delivers them.
struct Notifications {
    std::atomic<int> queued{0};
    bool accept = true;
    std::function<bool()> Notify()
    {
        return [this] {
            if (!accept)
                return false;
            ++queued;
            return true;
        };
    }
};

}  // namespace

TEST(ProgressRelay, OnlyAChangedPositionNotifiesAndOneNotificationWaitsAtATime)
{
    Notifications notes;
    CProgressRelay relay(notes.Notify());
    relay.Publish(0);  // the bar already shows 0
    EXPECT_EQ(notes.queued, 0);
    relay.Publish(1);
    relay.Publish(1);
    relay.Publish(2);
    relay.Publish(3);
    EXPECT_EQ(notes.queued, 1);
    EXPECT_TRUE(relay.Pending());
    EXPECT_EQ(relay.Take(), 3u);  // the latest, not the first
    EXPECT_FALSE(relay.Pending());
    relay.Publish(3);
    EXPECT_EQ(notes.queued, 1);
    relay.Publish(100);
    EXPECT_EQ(notes.queued, 2);
    EXPECT_EQ(relay.Take(), 100u);
}

// A full queue refuses the notification: the same position is offered again at the next
// publication, so the bar does not wait for the position to change; until then the position
// counts as not taken, so the flush before a modal window still shows it.
TEST(ProgressRelay, ANotificationThatCannotBeQueuedIsTriedAgainWithTheSamePosition)
{
    Notifications notes;
    notes.accept = false;
    CProgressRelay relay(notes.Notify());
    relay.Publish(5);
    EXPECT_TRUE(relay.Pending());
    relay.Publish(5);  // refused again
    EXPECT_EQ(notes.queued, 0);
    notes.accept = true;
    relay.Publish(5);
    EXPECT_EQ(notes.queued, 1);
    relay.Publish(5);  // already on its way
    EXPECT_EQ(notes.queued, 1);
    EXPECT_EQ(relay.Take(), 5u);
    EXPECT_FALSE(relay.Pending());
    relay.Publish(5);  // handed over: nothing more to send
    EXPECT_EQ(notes.queued, 1);

    notes.accept = false;
    relay.Publish(6);
    notes.accept = true;
    relay.Publish(7);  // a change after a refusal is sent as well
    EXPECT_EQ(notes.queued, 2);
    EXPECT_EQ(relay.Take(), 7u);
}

TEST(ProgressRelay, GuiThreadEndsWithTheLastPositionOfAStream)
{
    // A worker publishes 0..100 for 2048 chunks while a "GUI thread" takes whenever notified.
    std::atomic<int> waiting{0};
    CProgressRelay relay([&] {
        ++waiting;
        return true;
    });
    std::vector<unsigned> shown;
    std::atomic<bool> done{false};
    std::thread gui([&] {
        while (!done || waiting > 0) {
            if (waiting > 0) {
                --waiting;
                shown.push_back(relay.Take());
            }
        }
    });
    const unsigned chunks = 2048;
    for (unsigned chunk = 1; chunk <= chunks; ++chunk)
        relay.Publish(chunk * 100 / chunks);
    done = true;
    gui.join();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 100u);
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_LE(shown[i - 1], shown[i]);  // never backwards
    EXPECT_LE(shown.size(), 101u);  // no flood: at most one per distinct position
}

// The position a worker publishes while the GUI thread takes the one before: the last one,
// published again, must reach the bar. A Take whose clearing of the waiting mark became visible
// only after it had read the position would leave the worker thinking a notification still
// waits, and both publications of the end would be dropped.
TEST(ProgressRelay, TheLastPositionPublishedWhileTheGuiThreadTakesIsNeverDropped)
{
    std::atomic<int> notified{0};
    std::atomic<int> taken{0};  // notifications whose position the GUI thread has shown
    CProgressRelay relay([&] {
        ++notified;
        return true;
    });
    std::atomic<unsigned> shown{0};
    std::atomic<bool> done{false};
    std::thread gui([&] {
        while (!done) {
            if (taken < notified) {
                shown = relay.Take();
                ++taken;
            }
        }
    });
    int dropped = 0;
    for (int round = 0; round < 20000; ++round) {
        const unsigned last = round % 2 == 0 ? 100 : 99;
        relay.Publish(last - 1);
        relay.Publish(last);
        relay.Publish(last);
        // Nothing more is on its way once every notification has been taken and none waits.
        while (taken < notified || relay.Pending())
            std::this_thread::yield();
        if (shown != last)
            ++dropped;
    }
    done = true;
    gui.join();
    EXPECT_EQ(dropped, 0);
}
