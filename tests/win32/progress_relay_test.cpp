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

TEST(ProgressRelay, ANotificationThatCannotBeQueuedIsTriedAgainAtTheNextChange)
{
    Notifications notes;
    notes.accept = false;
    CProgressRelay relay(notes.Notify());
    relay.Publish(5);
    EXPECT_FALSE(relay.Pending());
    notes.accept = true;
    relay.Publish(6);
    EXPECT_EQ(notes.queued, 1);
    EXPECT_EQ(relay.Take(), 6u);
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
