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
#include "tests/support/TempFolder.h"
#include "tests/support/TestSeams.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

struct AnyWindow : IDeviceNotifyWindow {
    void ListenForDeviceChanges(IDeviceWatcher& /*watcher*/) override {}
};

// The recording without the receiver's version reports: a version query goes on asking.
fs::path WithoutVersionReports(const fs::path& recording, const TempFolder& folder)
{
    std::ifstream in(recording, std::ios::binary);
    const fs::path copy = folder.Path() / recording.filename();
    std::ofstream out(copy, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json event = nlohmann::json::parse(line);
        const std::string bytes = event.value("bytes", std::string());
        // A status reply (frame 00 16) with status 0x04, behind the report id and length.
        const bool versionReport = event.value("event", "") == "read" && bytes.size() >= 14
                                   && bytes.substr(4, 4) == "0016" && bytes.substr(12, 2) == "04";
        if (!versionReport)
            out << line << '\n';
    }
    return copy;
}

TEST(ReplayAcrossWorkers, AnUpdateEndsAsRecordedWhicheverWorkerReadsTheReplies)
{
    const ScopedLanguage english("en_US.UTF-8");
    TempFolder folder;
    const fs::path recorded = RecordingsFolder() / "whole-update.jsonl";
    const fs::path file = WithoutVersionReports(recorded, folder);
    TestSeams seams;  // nothing attached: only the replay answers
    DeviceRecordingOptions options;
    options.replay = file;
    CDeviceRecording replay(seams.Seams(), options);
    ASSERT_EQ(replay.Problem(), L"");

    ScriptedFrontEnd frontEnd;
    frontEnd.user.QueueChosenFile(fs::path(recorded).replace_extension(".dat").wstring());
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

// What the windows do with ORVANE_RECORD: a file that is no recording (the image, named twice)
// is refused before anything is read or written, and named; an earlier recording is replaced.
TEST(RecordingFromTheEnvironment, NeverReplacesAFileThatIsNoRecording)
{
    const ScopedLanguage english("en_US.UTF-8");
    TempFolder folder;
    const fs::path image = folder.Write("firmware.dat", {1, 2, 3, 4});
    TestSeams seams;
    {
        const ScopedEnvironment record("ORVANE_RECORD", image.string().c_str());
        const CDeviceRecording recording(seams.Seams(), DeviceRecordingFromEnvironment());
        EXPECT_TRUE(recording.RecordingRefused());
        EXPECT_EQ(recording.Problem(), L"The recording would replace " + image.wstring()
                                           + L", which is not a recording of this tool: name a new file (an earlier "
                                             L"recording may be replaced).");
    }
    EXPECT_EQ(fs::file_size(image), 4u);

    const fs::path earlier = folder.Path() / "earlier.jsonl";
    fs::copy_file(RecordingsFolder() / "version.jsonl", earlier);
    const ScopedEnvironment record("ORVANE_RECORD", earlier.string().c_str());
    CDeviceRecording recording(seams.Seams(), DeviceRecordingFromEnvironment());
    EXPECT_EQ(recording.Problem(), L"");
    EXPECT_TRUE(recording.Finish().empty());
    EXPECT_EQ(LoadRecording(earlier).header["source"], "machine");
}

}  // namespace
