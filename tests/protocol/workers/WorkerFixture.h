#pragma once
// The update engine with its workers on their own threads, on a CHid that has scanned an
// emulated receiver, a scripted user and a drive-copy stand-in that counts its runs.
#include "protocol/UpdateEngine.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ReceiverChannel.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Holds the threads that reach it until it is opened (at most WaitLimit, so nothing hangs).
class Gate {
public:
    void Pass()
    {
        std::unique_lock lock(m_Mutex);
        ++m_Waiting;
        m_Changed.wait_for(lock, WaitLimit, [&] { return m_Open; });
    }
    void Open()
    {
        std::lock_guard lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }
    int Waiting() const
    {
        std::lock_guard lock(m_Mutex);
        return m_Waiting;
    }

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = false;
    int m_Waiting = 0;
};

class WorkerFixture : public testing::Test {
protected:
    void SetUp() override
    {
        engine.ResetUpdateContext();
        ASSERT_EQ(hid.FindUpdateDevice(), 1);
    }

    void TearDown() override
    {
        confirmation.Open();
        engine.Shutdown();
    }

    // Writes an image file and queues it as the user's choice.
    void ChooseImage(const ImageBuilder& image)
    {
        user.QueueChosenFile(folder.Write("image.dat", image.Bytes()).wstring());
    }

    // Workers that reach the version confirmation wait there until the gate opens.
    void HoldAtConfirmation()
    {
        user.OnPrompt([this](const std::wstring&, int form) {
            if (form == PromptFormOkCancel)
                confirmation.Pass();
        });
    }

    // Waits until no worker runs any more.
    bool WorkersEnd()
    {
        return PollUntil([&] { return !engine.WorkersRunning(); });
    }

    std::size_t ReceiverOpens() const { return channel.bus.OpenAttempts(ReceiverPath); }

    ReceiverChannel channel;
    CHid& hid = channel.hid;
    std::shared_ptr<EmulatedReceiver>& receiver = channel.receiver;
    ScriptedUser user;
    Gate confirmation;
    TempFolder folder;
    std::atomic<int> driveCopies{0};
    // Last, so that its workers are joined before anything they use goes away.
    CUpdateEngine engine{hid, user, [this] {
                             ++driveCopies;
                             return UpdateOutcome{UpdateEnding::Succeeded};
                         }};
};
