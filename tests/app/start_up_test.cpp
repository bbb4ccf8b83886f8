// The order a window's program starts and ends in, on the machine's seams from the environment
// with a replay in place of the devices: the problem alone, or the notices, the window and the
// closing notes.
#include "app/MachineSeams.h"
#include "app/StartUp.h"
#include "device/Hid.h"
#include "tests/support/Recordings.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Step {
    enum Kind { Tell, Window } kind;
    StartUpMessage message = StartUpMessage::Problem;
    std::wstring text;
    std::wstring caption;
};

// Writes a report the recording never saw to every interface of the replay.
void WriteAStrayReport(AppSeams& seams)
{
    for (const std::string& path : seams.hidBus.EnumerateInterfaces()) {
        const std::unique_ptr<IHidHandle> handle = seams.hidBus.Open(path);
        std::array<std::uint8_t, 64> report{OutputReportId, 0xEE, 0xEE};
        if (handle)
            static_cast<void>(handle->Write(report.data(), report.size()));  // the replay notes it
    }
}

std::vector<Step> RunRecorded(const char* record, const char* replay)
{
    const ScopedEnvironment recordAt("ORVANE_RECORD", record);
    const ScopedEnvironment replayFrom("ORVANE_REPLAY", replay);
    std::vector<Step> steps;
    RunStartUp({
        .tell =
            [&steps](const std::wstring& text, const std::wstring& caption, StartUpMessage kind) {
                steps.push_back({Step::Tell, kind, text, caption});
            },
        .runWindow =
            [&steps](AppSeams seams) {
                steps.push_back({Step::Window, {}, {}, {}});
                WriteAStrayReport(seams);
            },
    });
    return steps;
}

TEST(StartUp, AProblemIsToldAloneAndTheWindowNeverOpens)
{
    const ScopedLanguage english("en_US.UTF-8");
    TempFolder folder;
    const std::string missing = (folder.Path() / "missing.jsonl").string();

    const std::vector<Step> steps = RunRecorded(nullptr, missing.c_str());

    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, Step::Tell);
    EXPECT_EQ(steps[0].message, StartUpMessage::Problem);
    EXPECT_NE(steps[0].text.find(L"missing.jsonl"), std::wstring::npos) << "names the file";
    EXPECT_EQ(steps[0].caption, L"Orvane Update");
}

TEST(StartUp, NoticesComeBeforeTheWindowAndClosingNotesAfterIt)
{
    const ScopedLanguage english("en_US.UTF-8");
    TempFolder folder;
    const std::string record = (folder.Path() / "out.jsonl").string();
    const std::string replay = (RecordingsFolder() / "version.jsonl").string();

    // The window writes a report the recording does not have: the replay's mismatch is a closing note.
    const std::vector<Step> steps = RunRecorded(record.c_str(), replay.c_str());

    std::vector<Step::Kind> kinds;
    std::vector<StartUpMessage> messages;
    for (const Step& step : steps) {
        kinds.push_back(step.kind);
        if (step.kind == Step::Tell) {
            messages.push_back(step.message);
            EXPECT_EQ(step.caption, L"Orvane Update");
        }
    }
    ASSERT_EQ(kinds, (std::vector<Step::Kind>{Step::Tell, Step::Window, Step::Tell}));
    EXPECT_EQ(messages, (std::vector<StartUpMessage>{StartUpMessage::Notice, StartUpMessage::ClosingNote}));
    EXPECT_NE(steps[0].text.find(L"out.jsonl"), std::wstring::npos) << "the notice names the recording";
}

}  // namespace
