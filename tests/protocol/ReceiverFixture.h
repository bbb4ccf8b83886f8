#pragma once
// The update engine on a CHid that has found and opened an emulated receiver, a scripted
// user, and a temporary folder for image files. Replies are read and dispatched on the test
// thread by the workers' own pass.
#include "protocol/Frames.h"
#include "protocol/UpdateEngine.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ReceiverChannel.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

class ReceiverFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(channel.FindAndOpen());
        hid.SetReadTimeout(1);  // replies are queued before they are read; don't idle
        engine.ResetUpdateContext();
    }

    // One pass of a worker loop (read one report and dispatch it, or poll). True when a report
    // came.
    bool Pump() { return engine.RunOnePass() == CUpdateEngine::PassResult::Dispatched; }

    // Pumps replies until done() holds (at most WaitLimit).
    void PumpUntil(const std::function<bool()>& done)
    {
        const bool reached = PollUntil(
            [&] {
                if (done())
                    return true;
                Pump();
                return false;
            },
            WaitLimit, std::chrono::milliseconds::zero());  // each pump already waits for its read
        ASSERT_TRUE(reached) << "condition never reached";
    }

    // Dispatches every reply that is waiting; the receiver answers at once, so one empty
    // read means the conversation rests.
    void PumpAll()
    {
        ASSERT_TRUE(PollUntil([&] { return !Pump(); }, WaitLimit, std::chrono::milliseconds::zero()))
            << "the receiver never rests";
    }

    // The start of the update worker's conversation: the update runs from its request on.
    void BeginUpdate()
    {
        engine.Context().StopFlag = 0;
        ASSERT_NE(SendCommand(hid, TransportCode, UpdateRequest, 0), 0);
    }

    // The update worker's conversation: the update request, then replies until StopFlag.
    void RunUpdate()
    {
        ASSERT_NO_FATAL_FAILURE(BeginUpdate());
        PumpUntil([&] { return engine.Context().StopFlag != 0; });
    }

    // Writes an image file and queues it as the user's choice.
    std::wstring ChooseImage(const ImageBuilder& image, const std::string& name = "image.dat")
    {
        const auto path = folder.Write(name, image.Bytes()).wstring();
        user.QueueChosenFile(path);
        return path;
    }

    UpdateContext& Context() { return engine.Context(); }

    ReceiverChannel channel;
    CHid& hid = channel.hid;
    std::shared_ptr<EmulatedReceiver>& receiver = channel.receiver;
    ScriptedUser user;
    CUpdateEngine engine{hid, user};
    TempFolder folder;
};
