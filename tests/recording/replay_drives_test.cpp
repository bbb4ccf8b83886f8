// The drive copy in a recording and its replay: the drives searched, their sizes and the
// copy's result come back from the recording in place of the machine's drives, whatever their
// names; a copy that is not the recorded one fails and is named; no drive is written.
#include "recording/RecordedDrives.h"
#include "recording/RecordingReader.h"
#include "recording/ReplayDrives.h"
#include "tests/support/FakeVolumeList.h"
#include "tests/support/Recordings.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A copy that ends as it is told.
class Told : public IFileCopy {
public:
    explicit Told(bool copied)
        : m_Copied(copied)
    {
    }
    bool CopyToDrive(std::span<const std::uint8_t> /*image*/, const std::wstring& /*drive*/,
                     const std::wstring& /*name*/) const override
    {
        return m_Copied;
    }

private:
    bool m_Copied;
};

// Drive names of both platforms, one beyond ASCII (a mount point under a user's own name).
const std::wstring Disk = L"/";
const std::wstring Letter = L"E:";
const std::wstring Drive = L"/media/\u7528\u6237/\u76D8 1";
const std::vector<std::uint8_t> Image(1536, 0x5A);

// Searches twice (as the terminal does: before its question and in the copy) and copies once.
RecordedExchange RecordAndRead(const TempFolder& folder, bool copied)
{
    const fs::path file = folder.Path() / "drives.jsonl";
    const FakeVolumeList machine({{Disk, 1ull << 40}, {Letter, 0}, {Drive, 106496}});
    const Told copy(copied);
    {
        CRecorder recorder(file, RecordingSession{});
        const CRecordingVolumeList volumes(machine, recorder);
        const CRecordingFileCopy recordingCopy(copy, recorder);
        for (int search = 0; search < 2; ++search)
            for (const std::wstring& drive : volumes.DriveNames())
                volumes.TotalSize(drive);
        EXPECT_EQ(recordingCopy.CopyToDrive(Image, Drive, L"1.dat"), copied);
        EXPECT_EQ(recorder.Finish(), "");
    }
    return LoadRecording(file);
}

class RecordedDriveCopy : public testing::TestWithParam<bool> {};

TEST_P(RecordedDriveCopy, ReplaysTheDrivesTheirSizesAndTheResultWithoutCopying)
{
    const TempFolder folder;
    const RecordedExchange exchange = RecordAndRead(folder, GetParam());
    ASSERT_EQ(exchange.driveScans.size(), 2u);
    ASSERT_EQ(exchange.driveCopies.size(), 1u);
    EXPECT_GT(exchange.driveCopies[0].event, 0u);

    const CReplayDrives replay(exchange);
    for (int search = 0; search < 3; ++search) {  // the last search again once they run out
        EXPECT_EQ(replay.DriveNames(), (std::vector<std::wstring>{Disk, Letter, Drive}));
        EXPECT_EQ(replay.TotalSize(Disk), 1ull << 40);
        EXPECT_EQ(replay.TotalSize(Letter), 0u);
        EXPECT_EQ(replay.TotalSize(Drive), 106496u);
    }
    EXPECT_EQ(replay.TotalSize(L"F:"), 0u) << "a drive the recording never asked";
    EXPECT_EQ(replay.CopyToDrive(Image, Drive, L"1.dat"), GetParam());
    EXPECT_FALSE(replay.Mismatch());
}

INSTANTIATE_TEST_SUITE_P(Results, RecordedDriveCopy, testing::Bool(),
                         [](const auto& info) { return info.param ? "Copied" : "NotCopied"; });

struct DifferentCopy {
    const char* name;
    std::size_t length;
    std::wstring drive;
    std::wstring file;
};

class ReplayedDriveCopy : public testing::TestWithParam<DifferentCopy> {};

TEST_P(ReplayedDriveCopy, ThatDiffersFailsAndIsNamed)
{
    const TempFolder folder;
    const RecordedExchange exchange = RecordAndRead(folder, true);
    const CReplayDrives replay(exchange);
    const DifferentCopy& asked = GetParam();
    const std::vector<std::uint8_t> image(asked.length, 0x5A);

    EXPECT_FALSE(replay.CopyToDrive(image, asked.drive, asked.file));
    const auto mismatch = replay.Mismatch();
    ASSERT_TRUE(mismatch);
    EXPECT_EQ(mismatch->event, exchange.driveCopies[0].event);
    EXPECT_EQ(mismatch->expected.length, Image.size());
    EXPECT_EQ(mismatch->expected.drive, Drive);
    EXPECT_EQ(mismatch->expected.file, L"1.dat");
    EXPECT_EQ(mismatch->copied.length, asked.length);
    EXPECT_EQ(mismatch->copied.drive, asked.drive);
    EXPECT_EQ(mismatch->copied.file, asked.file);
    // The replay has ended: the recorded copy does not succeed after it either.
    EXPECT_FALSE(replay.CopyToDrive(Image, Drive, L"1.dat"));
}

INSTANTIATE_TEST_SUITE_P(Copies, ReplayedDriveCopy,
                         testing::Values(DifferentCopy{"AnotherLength", 1535, Drive, L"1.dat"},
                                         DifferentCopy{"AnotherDrive", 1536, Letter, L"1.dat"},
                                         DifferentCopy{"AnotherFile", 1536, Drive, L"2.dat"}),
                         [](const auto& info) { return info.param.name; });

TEST(ReplayedDriveCopies, OneMoreThanRecordedFails)
{
    const TempFolder folder;
    const CReplayDrives replay(RecordAndRead(folder, true));
    EXPECT_TRUE(replay.CopyToDrive(Image, Drive, L"1.dat"));
    EXPECT_FALSE(replay.CopyToDrive(Image, Drive, L"1.dat"));
    const auto mismatch = replay.Mismatch();
    ASSERT_TRUE(mismatch);
    EXPECT_EQ(mismatch->event, 0u);
    EXPECT_EQ(mismatch->copied.length, Image.size());
}

// A recording of a receiver's update searched no drive: its replay offers none, and copies
// nothing.
TEST(ReplayedDriveCopies, ARecordingWithoutDrivesOffersNone)
{
    const CReplayDrives replay(LoadRecording(RecordingsFolder() / "whole-update.jsonl"));
    EXPECT_TRUE(replay.DriveNames().empty());
    EXPECT_EQ(replay.TotalSize(Drive), 0u);
    EXPECT_FALSE(replay.CopyToDrive(Image, Drive, L"1.dat"));
    EXPECT_TRUE(replay.Mismatch());
}

// A drive event that cannot be what the recorder wrote is refused with its line.
struct BadDriveLine {
    const char* name;
    const char* line;
};

class BadDriveEvent : public testing::TestWithParam<BadDriveLine> {};

TEST_P(BadDriveEvent, IsRefusedWithItsLine)
{
    std::istringstream in(std::string("{\"recording\":\"orvane-update device exchange\",\"format\":1}\n")
                          + GetParam().line + "\n{\"n\":9,\"t\":2,\"event\":\"end\"}\n");
    const RecordingReadResult read = ReadRecording(in);
    const auto* problem = std::get_if<RecordingProblem>(&read);
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->kind, RecordingProblemKind::BadField);
    EXPECT_EQ(problem->line, 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadDriveEvent,
    testing::Values(BadDriveLine{"DrivesNotAList", R"({"n":1,"t":1,"event":"drives","drives":"E:"})"},
                    BadDriveLine{"DriveNameNotAText", R"({"n":1,"t":1,"event":"drives","drives":[5]})"},
                    BadDriveLine{"NegativeSize", R"({"n":1,"t":1,"event":"drive-size","drive":"E:","size":-1})"},
                    BadDriveLine{"CopyWithoutResult",
                                 R"({"n":1,"t":1,"event":"drive-copy","drive":"E:","file":"1.dat","length":3})"},
                    BadDriveLine{
                        "ResultNotAFlag",
                        R"({"n":1,"t":1,"event":"drive-copy","drive":"E:","file":"1.dat","length":3,"result":1})"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
