// The application on a replay of a recorded update while two workers read from the receiver:
// the version query's worker, which the recording never answers, and the update's worker.
// Whichever of them reads a reply, the update comes to its recorded end with the recorded
// written reports (run it repeatedly: --gtest_repeat=20).
#include "app/DeviceRecording.h"
#include "app/UpdateApplication.h"
#include "tests/support/PollUntil.h"
#include "tests/support/Recordings.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedFrontEnd.h"
#include "tests/support/TestSeams.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct AnyWindow : IDeviceNotifyWindow {
    void ListenForDeviceChanges(IDeviceWatcher& /*watcher*/) override {}
};

TEST(ReplayAcrossWorkers, AnUpdateEndsAsRecordedWhicheverWorkerReadsTheReplies)
{
    const ScopedLanguage english("en_US.UTF-8");
    const fs::path file = RecordingsFolder() / "whole-update.jsonl";
    TestSeams seams;  // nothing attached: only the replay answers
    DeviceRecordingOptions options;
    options.replay = file;
    CDeviceRecording replay(seams.Seams(), options);
    ASSERT_EQ(replay.Problem(), L"");

    ScriptedFrontEnd frontEnd;
    frontEnd.user.QueueChosenFile(fs::path(file).replace_extension(".dat").wstring());
    AnyWindow window;
    {
        CUpdateApplication app(replay.Seams(), frontEnd);
        app.Start(&window);
        // The version query's worker goes on asking; the update's worker starts beside it.
        ASSERT_TRUE(app.WorkersRunning());
        app.OnUpdateButton();
        ASSERT_TRUE(PollUntil([&] { return app.LastOutcome().has_value() && !app.UpdateRunning(); }));
        app.Close();
        EXPECT_EQ(app.LastOutcome()->ending, UpdateEnding::Succeeded);
    }
    EXPECT_FALSE(replay.Replay()->Mismatch().has_value());
    EXPECT_EQ(replay.Replay()->MatchedWrites(), replay.Replay()->RecordedWrites());
    EXPECT_EQ(ExchangedWrites(replay.Replay()->Written()), ExchangedWrites(LoadRecording(file)));
    EXPECT_TRUE(replay.Finish().empty());
}

// What the windows take from the environment.
TEST(ReplayFromTheEnvironment, TakesTheFilesAndTheTiming)
{
    {
        const ScopedEnvironment record("ORVANE_RECORD", "out.jsonl");
        const ScopedEnvironment replay("ORVANE_REPLAY", "in.jsonl");
        const ScopedEnvironment timing("ORVANE_REPLAY_TIMING", "recorded");
        const DeviceRecordingOptions options = DeviceRecordingFromEnvironment();
        EXPECT_EQ(options.record, fs::path("out.jsonl"));
        EXPECT_EQ(options.replay, fs::path("in.jsonl"));
        EXPECT_EQ(options.timing, ReplayTiming::Recorded);
        EXPECT_EQ(options.session.source, "replay");
    }
    const ScopedEnvironment record("ORVANE_RECORD", nullptr);
    const ScopedEnvironment replay("ORVANE_REPLAY", nullptr);
    const ScopedEnvironment timing("ORVANE_REPLAY_TIMING", nullptr);
    const DeviceRecordingOptions options = DeviceRecordingFromEnvironment();
    EXPECT_TRUE(options.record.empty());
    EXPECT_TRUE(options.replay.empty());
    EXPECT_EQ(options.timing, ReplayTiming::Immediate);
    EXPECT_EQ(options.session.source, "machine");
}

}  // namespace
