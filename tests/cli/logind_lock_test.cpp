// The terminal's logind inhibitor lock (sd-bus) against logind's stand-in on a private system
// bus: held while an update runs, with the tool's name and the reason in the user's language,
// and released when the update ends. Without logind, or without a system bus at all, the
// update goes on and nothing is said.
#include "cli/TerminalShutdownBlocker.h"
#include "tests/cli/CliFixture.h"
#include "tests/support/PollUntil.h"
#include "tests/support/linux/PrivateSystemBus.h"

#include <ostream>

namespace {

class LogindLock : public CliTest {
protected:
    void SetUp() override { shutdownBlocker = blocker.get(); }

    // The update held at chunk 5, then let go; what logind held meanwhile.
    std::optional<std::vector<InhibitorLock>> LocksDuringAnUpdate(const PrivateSystemBus& logind)
    {
        receiver = AttachReceiver();
        receiver->PauseAtChunk(5);
        auto command = Start({"update", file.string(), "--yes"});
        EXPECT_TRUE(receiver->WaitFor([](const EmulatedReceiver& r) { return r.ChunkCount() >= 5; }));
        const auto held = logind.Inhibitors();
        receiver->ResumeReplies();
        EXPECT_EQ(Finish(command), 0) << Err();
        return held;
    }

    const std::unique_ptr<IShutdownBlocker> blocker = MakeTerminalShutdownBlocker();
    const std::filesystem::path file = WriteImage(PatternBytes(1000, 9));
    std::shared_ptr<EmulatedReceiver> receiver;
};

struct LanguageCase {
    const char* name;
    const char* locale;
    const char* why;
};

void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogindLockIn : public LogindLock, public testing::WithParamInterface<LanguageCase> {};

TEST_P(LogindLockIn, IsHeldWhileTheUpdateRunsAndReleasedAfterIt)
{
    const PrivateSystemBus logind;
    if (!logind.Problem().empty())
        GTEST_SKIP() << logind.Problem();
    const ScopedLanguage language{GetParam().locale};
    const auto held = LocksDuringAnUpdate(logind);
    ASSERT_TRUE(held);
    EXPECT_EQ(*held, (std::vector<InhibitorLock>{{"shutdown:sleep", "Orvane Update", GetParam().why, "block"}}));
    EXPECT_TRUE(PollUntil([&] {
        const auto now = logind.Inhibitors();
        return now && now->empty();
    })) << "the lock outlived the update";
    EXPECT_EQ(receiver->Payload(), PatternBytes(1000, 9));
}

INSTANTIATE_TEST_SUITE_P(Languages, LogindLockIn,
                         testing::Values(LanguageCase{"English", "en_US.UTF-8", "Updating a device's firmware"},
                                         LanguageCase{"Chinese", "zh_CN.UTF-8",
                                                      "\xE6\xAD\xA3\xE5\x9C\xA8\xE6\x9B\xB4\xE6\x96\xB0\xE8\xAE\xBE"
                                                      "\xE5\xA4\x87\xE5\x9B\xBA\xE4\xBB\xB6"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogindLock, WithoutLogindTheUpdateGoesOnAndNothingIsSaid)
{
    const PrivateSystemBus busAlone(PrivateSystemBus::Logind::Absent);
    if (!busAlone.Problem().empty())
        GTEST_SKIP() << busAlone.Problem();
    EXPECT_FALSE(LocksDuringAnUpdate(busAlone));
    EXPECT_TRUE(receiver->UpdateDone());
    EXPECT_EQ(Err().substr(Err().rfind('\n', Err().size() - 2) + 1), "Firmware upgraded successful!\n");
}

TEST_F(LogindLock, WithoutASystemBusTheUpdateGoesOnAndNothingIsSaid)
{
    const ScopedEnvironment noBus{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orvane-no-bus"};
    const auto receiver = AttachReceiver();
    EXPECT_EQ(Run({"update", file.string(), "--yes"}), 0) << Err();
    EXPECT_TRUE(receiver->UpdateDone());
    EXPECT_EQ(Err().substr(Err().rfind('\n', Err().size() - 2) + 1), "Firmware upgraded successful!\n");
}

}  // namespace
