// The progress hand-over between a worker and the GUI thread, as every window uses it: an
// unchanged position costs nothing, at most one notification waits at a time, every changed
// position reaches the GUI thread in order, and the last one is never dropped.
#include "app/ProgressHandOver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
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

std::vector<unsigned> Taken(CProgressHandOver& handOver)
{
    const CProgressHandOver::Positions positions = handOver.Take();
    return {positions.values.begin(), positions.values.begin() + static_cast<std::ptrdiff_t>(positions.count)};
}

}  // namespace

TEST(ProgressHandOver, OnlyAChangedPositionNotifiesAndOneNotificationWaitsAtATime)
{
    Notifications notes;
    CProgressHandOver handOver(notes.Notify());
    handOver.Publish(0);  // the bar already shows 0
    EXPECT_EQ(notes.queued, 0);
    EXPECT_FALSE(handOver.Pending());
    handOver.Publish(1);
    handOver.Publish(1);
    handOver.Publish(2);
    handOver.Publish(250);  // shows as the end
    handOver.Publish(100);
    EXPECT_EQ(notes.queued, 1);
    EXPECT_TRUE(handOver.Pending());
    EXPECT_EQ(Taken(handOver), (std::vector<unsigned>{1, 2, 100}));  // every change, in order
    EXPECT_FALSE(handOver.Pending());
    handOver.Publish(100);
    EXPECT_EQ(notes.queued, 1);
    handOver.Publish(0);
    EXPECT_EQ(notes.queued, 2);
    EXPECT_EQ(Taken(handOver), (std::vector<unsigned>{0}));
}

// A full queue refuses the notification: the same position is offered again at the next
// publication, so the bar does not wait for the position to change; until then the position
// counts as not taken, so the flush before a modal window still shows it. A stopped hand-over
// (a closing window) drops what waits and takes nothing more.
TEST(ProgressHandOver, ANotificationThatCannotBeQueuedIsTriedAgainWithTheSamePosition)
{
    Notifications notes;
    notes.accept = false;
    CProgressHandOver handOver(notes.Notify());
    handOver.Publish(5);
    EXPECT_TRUE(handOver.Pending());
    handOver.Publish(5);  // refused again
    EXPECT_EQ(notes.queued, 0);
    notes.accept = true;
    handOver.Publish(5);
    EXPECT_EQ(notes.queued, 1);
    handOver.Publish(5);  // already on its way
    EXPECT_EQ(notes.queued, 1);
    EXPECT_EQ(Taken(handOver), (std::vector<unsigned>{5}));
    EXPECT_FALSE(handOver.Pending());
    handOver.Publish(5);  // handed over: nothing more to send
    EXPECT_EQ(notes.queued, 1);

    notes.accept = false;
    handOver.Publish(6);
    notes.accept = true;
    handOver.Publish(7);  // a change after a refusal is sent as well
    EXPECT_EQ(notes.queued, 2);
    EXPECT_EQ(Taken(handOver), (std::vector<unsigned>{6, 7}));

    handOver.Publish(8);
    handOver.Stop();
    handOver.Publish(9);
    EXPECT_FALSE(handOver.Pending());
    EXPECT_TRUE(Taken(handOver).empty());
}

// The GUI thread publishing itself takes the positions at once: no notification is asked for.
TEST(ProgressHandOver, APublicationOnTheGuiThreadNeedsNoNotification)
{
    Notifications notes;
    CProgressHandOver handOver(notes.Notify(), 40);
    handOver.Publish(40, false);
    handOver.Publish(41, false);
    EXPECT_EQ(notes.queued, 0);
    EXPECT_EQ(Taken(handOver), (std::vector<unsigned>{41}));
}

TEST(ProgressHandOver, GuiThreadSeesEveryPositionOfAStreamInOrder)
{
    // A worker publishes 0..100 for 2048 chunks while a "GUI thread" takes whenever notified.
    std::atomic<int> waiting{0};
    CProgressHandOver handOver([&] {
        ++waiting;
        return true;
    });
    std::vector<unsigned> shown;
    std::atomic<bool> done{false};
    std::thread gui([&] {
        while (!done || waiting > 0) {
            if (waiting > 0) {
                --waiting;
                for (const unsigned position : Taken(handOver))
                    shown.push_back(position);
            } else {
                std::this_thread::yield();
            }
        }
    });
    const unsigned chunks = 2048;
    for (unsigned chunk = 1; chunk <= chunks; ++chunk)
        handOver.Publish(chunk * 100 / chunks);
    done = true;
    gui.join();
    std::vector<unsigned> expected;
    for (unsigned position = 1; position <= 100; ++position)
        expected.push_back(position);
    EXPECT_EQ(shown, expected);
}

// The position a worker publishes while the GUI thread takes the one before: the last one,
// published again, must reach the bar.
TEST(ProgressHandOver, TheLastPositionPublishedWhileTheGuiThreadTakesIsNeverDropped)
{
    std::atomic<int> notified{0};
    std::atomic<int> taken{0};  // notifications whose positions the GUI thread has shown
    CProgressHandOver handOver([&] {
        ++notified;
        return true;
    });
    std::atomic<unsigned> shown{0};
    std::atomic<bool> done{false};
    std::thread gui([&] {
        while (!done) {
            if (taken < notified) {
                const std::vector<unsigned> positions = Taken(handOver);
                if (!positions.empty())
                    shown = positions.back();
                ++taken;
            } else {
                std::this_thread::yield();  // on a busy machine the worker may share this core
            }
        }
    });
    int dropped = 0;
    for (int round = 0; round < 5000; ++round) {
        const unsigned last = round % 2 == 0 ? 100 : 99;
        handOver.Publish(last - 1);
        handOver.Publish(last);
        handOver.Publish(last);
        // Nothing more is on its way once every notification has been taken and none waits.
        while (taken < notified || handOver.Pending())
            std::this_thread::yield();
        if (shown != last)
            ++dropped;
    }
    done = true;
    gui.join();
    EXPECT_EQ(dropped, 0);
}
