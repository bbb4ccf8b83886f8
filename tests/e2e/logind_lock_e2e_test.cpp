// The window's logind inhibitor lock (QtDBus) against logind's stand-in on a private system
// bus: held while an update runs, with the tool's name and the reason, and gone before the
// success message waits for the user. Without logind the update goes on and nothing is said.
#include "common/Texts.h"
#include "qt/QtLogindInhibitor.h"
#include "tests/e2e/EndToEndFixture.h"
#include "tests/support/linux/PrivateSystemBus.h"

#include <optional>

namespace {

class WindowLogindLock : public EndToEnd {
protected:
    // An update held at chunk 5, let go once the locks held meanwhile have been read; whether the
    // lock was gone by the time the success message was up.
    bool ReleasedBeforeTheSuccessMessage(const PrivateSystemBus& bus)
    {
        bool released = false;
        receiver->PauseAtChunk(5);
        modals.Then(ModalScript::ChooseFile(image));
        modals.Then(ModalScript::PromptOk());
        modals.Then([&](QWidget& modal) {
            released = PollUntil([&] {
                const auto now = bus.Inhibitors();
                return !now || now->empty();
            });
            ModalScript::MessageOk()(modal);
        });
        ClickUpdate();
        EXPECT_TRUE(WaitUntil([&] { return receiver->ChunkCount() >= 5; }));
        heldDuringTheUpdate = bus.Inhibitors();
        receiver->ResumeReplies();
        EXPECT_TRUE(UpdateEnds());
        EXPECT_TRUE(receiver->UpdateDone());
        return released;
    }

    const std::filesystem::path image = WriteImage(PatternBytes(1000, 9));
    CQtLogindInhibitor blocker;
    std::optional<std::vector<InhibitorLock>> heldDuringTheUpdate;
};

TEST_F(WindowLogindLock, IsHeldWhileTheUpdateRunsAndGoneBeforeTheSuccessMessage)
{
    const PrivateSystemBus logind;
    if (!logind.Problem().empty())
        GTEST_SKIP() << logind.Problem();
    shutdownBlocker = &blocker;
    ASSERT_NO_FATAL_FAILURE(OpenWithReceiver());
    EXPECT_TRUE(ReleasedBeforeTheSuccessMessage(logind));
    ASSERT_TRUE(heldDuringTheUpdate);
    EXPECT_EQ(*heldDuringTheUpdate, (std::vector<InhibitorLock>{
                                        {"shutdown:sleep", "Orvane Update", "Updating a device's firmware", "block"}}));
}

TEST_F(WindowLogindLock, WithoutLogindTheUpdateGoesOnAndNothingIsSaid)
{
    const PrivateSystemBus busAlone(PrivateSystemBus::Logind::Absent);
    if (!busAlone.Problem().empty())
        GTEST_SKIP() << busAlone.Problem();
    shutdownBlocker = &blocker;
    ASSERT_NO_FATAL_FAILURE(OpenWithReceiver());
    ReleasedBeforeTheSuccessMessage(busAlone);
    EXPECT_FALSE(heldDuringTheUpdate);
    // The file, the confirmation and the success: no other window was shown.
    EXPECT_EQ(modals.Seen().size(), 3u);
}

}  // namespace
