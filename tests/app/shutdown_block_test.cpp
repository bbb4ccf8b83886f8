// Shutdown, sleep and logoff are blocked while an update works on a device: from the Update
// button's worker (before the receiver is asked to update) until the outcome is known, and
// released before the message that tells it waits for the user. The drive copy blocks while
// it stages and copies. A version query blocks nothing.
#include "app/UpdateApplication.h"
#include "common/Texts.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/PollUntil.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedFrontEnd.h"
#include "tests/support/TestSeams.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace {

// Records the blocks and releases, in order.
class RecordingBlocker : public IShutdownBlocker {
public:
    void Block(const std::wstring& who, const std::wstring& why) override
    {
        std::lock_guard lock(m_Mutex);
        m_Calls.push_back(L"block " + who + L": " + why);
        m_Blocking = true;
    }
    void Unblock() override
    {
        std::lock_guard lock(m_Mutex);
        m_Calls.push_back(L"unblock");
        m_Blocking = false;
    }
    bool Blocking() const
    {
        std::lock_guard lock(m_Mutex);
        return m_Blocking;
    }
    std::vector<std::wstring> Calls() const
    {
        std::lock_guard lock(m_Mutex);
        return m_Calls;
    }

private:
    mutable std::mutex m_Mutex;
    std::vector<std::wstring> m_Calls;
    bool m_Blocking = false;
};

// The real copy, noting whether shutdown is blocked while it writes.
class WatchedCopy : public IFileCopy {
public:
    WatchedCopy(const IFileCopy& copy, const RecordingBlocker& blocker)
        : m_Copy(copy)
        , m_Blocker(blocker)
    {
    }
    bool CopyToDrive(std::span<const std::uint8_t> image, const std::wstring& drive,
                     const std::wstring& name) const override
    {
        blockingAtCopy.push_back(m_Blocker.Blocking());
        return m_Copy.CopyToDrive(image, drive, name);
    }
    mutable std::vector<bool> blockingAtCopy;  // one worker copies at a time

private:
    const IFileCopy& m_Copy;
    const RecordingBlocker& m_Blocker;
};

const std::wstring Blocked = L"block Orvane Update: Updating a device's firmware";

struct BlockCase {
    const char* name;
    bool driveCopyModel = false;
    // Before the Update button: the receiver's script, the chosen file.
    std::function<void(EmulatedReceiver*, ScriptedFrontEnd&, const std::filesystem::path& image)> arrange = nullptr;
    // While the update is held at chunk 3 (receiver cases with pauseAtChunk): how it ends.
    std::function<void(EmulatedReceiver&, CUpdateApplication&)> end = nullptr;
    bool pauseAtChunk = false;
    std::size_t outcomeMessages = 1;  // prompts or message boxes that tell how it ended
};

void PrintTo(const BlockCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShutdownBlock : public testing::TestWithParam<BlockCase> {
protected:
    ScopedLanguage english{"en_US.UTF-8"};
    TestSeams seams;
    RecordingBlocker blocker;
    ScriptedFrontEnd frontEnd;
    std::vector<bool> blockingAtMessages;  // at the prompts and message boxes that tell the outcome
    WatchedCopy watchedCopy{seams.fileCopy, blocker};
};

TEST_P(ShutdownBlock, HoldsWhileTheUpdateRunsAndIsReleasedBeforeItsMessage)
{
    const BlockCase& c = GetParam();
    std::shared_ptr<EmulatedReceiver> receiver;
    if (c.driveCopyModel)
        seams.AttachDriveCopyModel();
    else
        receiver = seams.AttachReceiver();
    const auto image =
        seams.root.Write("firmware.dat", ImageBuilder().Version(205).Payload(PatternBytes(1000)).Bytes());
    c.arrange(receiver.get(), frontEnd, image);

    AppSeams appSeams = seams.Seams();
    appSeams.fileCopy = &watchedCopy;
    appSeams.shutdownBlocker = &blocker;
    CUpdateApplication app(appSeams, frontEnd);
    app.Start(nullptr);
    ASSERT_TRUE(PollUntil([&] { return !app.WorkersRunning(); }));
    EXPECT_TRUE(blocker.Calls().empty()) << "the version query blocked";

    // The version confirmation comes during the update (the receiver waits in its update mode);
    // every other prompt or message tells how it ended.
    frontEnd.user.OnCall([&](const UiCall& call) {
        const bool confirmation = call.text.starts_with(L"Update firmware version");
        if ((call.kind == UiCall::Prompt || call.kind == UiCall::MessageBox) && !confirmation)
            blockingAtMessages.push_back(blocker.Blocking());
    });
    if (c.pauseAtChunk)
        receiver->PauseAtChunk(3);
    app.OnUpdateButton();
    if (c.pauseAtChunk) {
        ASSERT_TRUE(receiver->WaitFor([](const EmulatedReceiver& r) { return r.ChunkCount() >= 3; }));
        EXPECT_EQ(blocker.Calls(), std::vector<std::wstring>{Blocked});
        c.end(*receiver, app);
    }
    ASSERT_TRUE(PollUntil([&] { return !app.WorkersRunning(); }));
    app.Close();

    EXPECT_EQ(blocker.Calls(), (std::vector<std::wstring>{Blocked, L"unblock"}));
    EXPECT_EQ(blockingAtMessages.size(), c.outcomeMessages);
    for (const bool blocking : blockingAtMessages)
        EXPECT_FALSE(blocking) << "a message waited for the user while shutdown was blocked";
    for (const bool blocking : watchedCopy.blockingAtCopy)
        EXPECT_TRUE(blocking) << "the drive copy wrote without blocking shutdown";
    EXPECT_EQ(watchedCopy.blockingAtCopy.size(), c.driveCopyModel ? 1u : 0u);
}

void ChooseIt(EmulatedReceiver*, ScriptedFrontEnd& frontEnd, const std::filesystem::path& image)
{
    frontEnd.user.QueueChosenFile(image.wstring());
}

const BlockCase BlockCases[] = {
    {.name = "Success",
     .arrange = ChooseIt,
     .end = [](EmulatedReceiver& r, CUpdateApplication&) { r.ResumeReplies(); },
     .pauseAtChunk = true},
    {.name = "FailureStatus",
     .arrange =
         [](EmulatedReceiver* r, ScriptedFrontEnd& f, const std::filesystem::path& image) {
             ChooseIt(r, f, image);
             r->FailAtChunk(5, 0x15);
         },
     .end = [](EmulatedReceiver& r, CUpdateApplication&) { r.ResumeReplies(); },
     .pauseAtChunk = true},
    {.name = "Unplugged",
     .arrange = ChooseIt,
     .end = [](EmulatedReceiver& r, CUpdateApplication&) { r.Unplug(); },
     .pauseAtChunk = true},
    {.name = "Closed",
     .arrange = ChooseIt,
     .end = [](EmulatedReceiver&, CUpdateApplication& app) { app.Close(); },
     .pauseAtChunk = true,
     .outcomeMessages = 0},
    {.name = "ChooserCancelled",
     .arrange = [](EmulatedReceiver*, ScriptedFrontEnd& f, const auto&) { f.user.QueueChooserCancel(); },
     .outcomeMessages = 0},
    {.name = "DriveCopy", .driveCopyModel = true, .arrange = ChooseIt},
};

INSTANTIATE_TEST_SUITE_P(Endings, ShutdownBlock, testing::ValuesIn(BlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
