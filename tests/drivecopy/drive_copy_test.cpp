// The drive-copy update from the file choice to the result message, against real files and
// folders; only the drive list is a fake here (the real drive is in real_drive_test.cpp).
#include "DriveCopy.h"
#include "RecordingUser.h"
#include "TestFiles.h"

#include "Texts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

ShownMessage Result(TextId text)
{
    return {LoadText(text), LoadText(TextAppName)};
}

class DriveCopyTest : public testing::Test {
protected:
    DriveCopyTest()
    {
        fs::create_directories(m_ProgramFolder);
        fs::create_directories(m_Drive);
    }

    // A user who picks an image file of totalLength bytes stating the given BodyLength.
    RecordingUser UserChoosingImage(std::uint8_t high, std::uint8_t low, std::size_t totalLength)
    {
        m_Image = MakeImageBytes(high, low, totalLength);
        WriteFileBytes(m_ImageFile, m_Image);
        return RecordingUser(Wide(m_ImageFile));
    }

    void Run(IUserInterface& user, const IVolumeList& volumes, const IFileCopy& copier)
    {
        CDriveCopy(user, volumes, m_ProgramFolder, copier).RunDriveCopy();
    }
    void Run(IUserInterface& user) { Run(user, m_Volumes, m_Copier); }

    fs::path StagingFile() const { return m_ProgramFolder / "1.dat"; }
    fs::path DriveFile() const { return m_Drive / "1.dat"; }

    // The first n bytes of the chosen image file.
    std::vector<std::uint8_t> ImageStart(std::size_t n) const
    {
        return {m_Image.begin(), m_Image.begin() + static_cast<std::ptrdiff_t>(n)};
    }

    // An earlier staging file that a refused run must leave as it was.
    std::vector<std::uint8_t> PlaceEarlierStagingFile()
    {
        const std::vector<std::uint8_t> earlier(700, 0xEE);
        WriteFileBytes(StagingFile(), earlier);
        return earlier;
    }

    TempFolder m_Root;
    fs::path m_ProgramFolder = m_Root.Path() / "program";
    fs::path m_Drive = m_Root.Path() / "drive";
    fs::path m_ImageFile = m_Root.Path() / "firmware.dat";
    std::vector<std::uint8_t> m_Image;
    FakeVolumeList m_Volumes{{{L"/no drive here", 0}, {L"/small", 1474560}, {Wide(m_Drive), 106496}}};
    FlushedFileCopy m_Copier;
};

struct StagingCase {
    std::uint8_t high;
    std::uint8_t low;
    std::size_t imageLength;
    std::size_t bytesBehindImage;
};

class StagedImage : public DriveCopyTest, public testing::WithParamInterface<StagingCase> {};

TEST_P(StagedImage, HoldsExactlyTheImageOnStagingFileAndDrive)
{
    const StagingCase& c = GetParam();
    RecordingUser user = UserChoosingImage(c.high, c.low, c.imageLength + c.bytesBehindImage);

    Run(user);

    EXPECT_EQ(ReadFileBytes(StagingFile()), ImageStart(c.imageLength));
    EXPECT_EQ(ReadFileBytes(DriveFile()), ImageStart(c.imageLength));
    EXPECT_EQ(user.Messages(), std::vector{Result(TextUpdateSucceeded)});
    EXPECT_TRUE(user.Prompts().empty());
    ASSERT_EQ(user.FileChoices().size(), 1u);
    EXPECT_EQ(user.FileChoices()[0].filterText, LoadText(TextFileType) + L"(*.dat)");
    EXPECT_EQ(user.FileChoices()[0].pattern, L"*.dat");
    EXPECT_EQ(user.FileChoices()[0].initialFolder, Wide(fs::current_path()));
}

INSTANTIATE_TEST_SUITE_P(BodyLengths, StagedImage,
                         testing::Values(StagingCase{0x00, 0x00, 512, 28 + 300}, StagingCase{0x01, 0x80, 896, 28 + 300},
                                         StagingCase{0xFF, 0xFF, 66047, 28 + 300},
                                         StagingCase{0x01, 0x80, 896, 0}));

TEST_F(DriveCopyTest, ReplacesEarlierFilesWithTheNewImage)
{
    WriteFileBytes(StagingFile(), std::vector<std::uint8_t>(70000, 0xEE));
    WriteFileBytes(DriveFile(), std::vector<std::uint8_t>(70000, 0xDD));
    RecordingUser user = UserChoosingImage(0x00, 0x00, 2000);

    Run(user);

    EXPECT_EQ(ReadFileBytes(StagingFile()), ImageStart(512));
    EXPECT_EQ(ReadFileBytes(DriveFile()), ImageStart(512));
    EXPECT_EQ(user.Messages(), std::vector{Result(TextUpdateSucceeded)});
}

// Paths are never handed to a command interpreter, so blanks, quotes and shell characters
// in them are just characters.
TEST_F(DriveCopyTest, WorksWithBlanksAndQuotationMarksInEveryPath)
{
    m_ProgramFolder = m_Root.Path() / "my \"tools\" & stuff; echo x" / "Orvane Update";
    m_Drive = m_Root.Path() / "device \"drive\" %c";
    m_ImageFile = m_Root.Path() / "new \"firmware\" 1.dat";
    fs::create_directories(m_ProgramFolder);
    fs::create_directories(m_Drive);
    const FakeVolumeList volumes{{{Wide(m_Drive), 107008}}};
    RecordingUser user = UserChoosingImage(0x01, 0x80, 1200);

    Run(user, volumes, m_Copier);

    EXPECT_EQ(ReadFileBytes(StagingFile()), ImageStart(896));
    EXPECT_EQ(ReadFileBytes(DriveFile()), ImageStart(896));
    EXPECT_EQ(user.Messages(), std::vector{Result(TextUpdateSucceeded)});
}

TEST_F(DriveCopyTest, CancelledChoiceStagesCopiesAndShowsNothing)
{
    RecordingUser user(std::nullopt);

    Run(user);

    EXPECT_FALSE(fs::exists(StagingFile()));
    EXPECT_FALSE(fs::exists(DriveFile()));
    EXPECT_TRUE(user.Messages().empty());
    EXPECT_TRUE(user.Prompts().empty());
    EXPECT_TRUE(m_Volumes.Asked().empty());
}

struct UnreadableCase {
    const char* name;
    // Puts what the user chooses at the path (or nothing).
    void (*place)(const fs::path& path);
};

class UnreadableImage : public DriveCopyTest, public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableImage, ShowsTheOpenErrorAndStagesNothing)
{
    GetParam().place(m_ImageFile);
    const auto earlier = PlaceEarlierStagingFile();
    RecordingUser user(Wide(m_ImageFile));

    Run(user);

    EXPECT_EQ(user.Prompts(), std::vector{LoadText(TextOpenFileError)});
    EXPECT_TRUE(user.Messages().empty());
    EXPECT_EQ(ReadFileBytes(StagingFile()), earlier);
    EXPECT_FALSE(fs::exists(DriveFile()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableImage,
    testing::Values(UnreadableCase{"Missing", [](const fs::path&) {}},
                    UnreadableCase{"Folder", [](const fs::path& p) { fs::create_directory(p); }},
                    UnreadableCase{"Empty", [](const fs::path& p) { WriteFileBytes(p, {}); }},
                    UnreadableCase{"ShorterThanHeader", [](const fs::path& p) { WriteFileBytes(p, MakeImageBytes(0, 0, 15)); }},
                    UnreadableCase{"HeaderOnly", [](const fs::path& p) { WriteFileBytes(p, MakeImageBytes(0, 0, 16)); }},
                    UnreadableCase{"OneByteShortOfImage",
                                   [](const fs::path& p) { WriteFileBytes(p, MakeImageBytes(0x01, 0x80, 895)); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct StagingFailureCase {
    const char* name;
    void (*prepare)(fs::path& programFolder);
};

class UnwritableStagingFile : public DriveCopyTest, public testing::WithParamInterface<StagingFailureCase> {};

TEST_P(UnwritableStagingFile, ShowsTheStagingErrorAndCopiesNothing)
{
    const bool stagedInCurrentFolderBefore = fs::exists("1.dat");
    GetParam().prepare(m_ProgramFolder);
    RecordingUser user = UserChoosingImage(0x00, 0x00, 600);

    Run(user);

    EXPECT_EQ(user.Messages(), std::vector{Result(TextStagingFileError)});
    EXPECT_TRUE(user.Prompts().empty());
    EXPECT_FALSE(fs::exists(DriveFile()));
    EXPECT_EQ(fs::exists("1.dat"), stagedInCurrentFolderBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnwritableStagingFile,
    testing::Values(StagingFailureCase{"FolderGone", [](fs::path& p) { fs::remove_all(p); }},
                    StagingFailureCase{"NameTakenByFolder", [](fs::path& p) { fs::create_directory(p / "1.dat"); }},
                    StagingFailureCase{"FolderUnknown", [](fs::path& p) { p.clear(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Another instance of the tool holding the staging file is refused like a second press.
TEST_F(DriveCopyTest, StagingFileInUseElsewhereIsLeftAloneAndNothingCopied)
{
    const auto earlier = PlaceEarlierStagingFile();
    const int other = open(StagingFile().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    RecordingUser user = UserChoosingImage(0x00, 0x00, 600);

    Run(user);
    close(other);

    EXPECT_EQ(user.Messages(), std::vector{Result(TextUpdateAlreadyRunning)});
    EXPECT_EQ(ReadFileBytes(StagingFile()), earlier);
    EXPECT_FALSE(fs::exists(DriveFile()));
}

// The staging comes first, as in the first release; without a drive nothing is copied.
TEST_F(DriveCopyTest, NoDeviceDriveIsReportedAndNothingCopied)
{
    const FakeVolumeList volumes{{{L"/", 250'000'000'000}, {Wide(m_Drive), 105984}, {L"/big", 4 * (1ull << 30) + 106496}}};
    RecordingUser user = UserChoosingImage(0x00, 0x00, 600);

    Run(user, volumes, m_Copier);

    EXPECT_EQ(user.Messages(), std::vector{Result(TextNoUpdateDrive)});
    EXPECT_EQ(ReadFileBytes(StagingFile()), ImageStart(512));
    EXPECT_FALSE(fs::exists(DriveFile()));
}

TEST_F(DriveCopyTest, DriveThatVanishedBeforeTheCopyIsAFailedCopy)
{
    fs::remove_all(m_Drive);
    RecordingUser user = UserChoosingImage(0x00, 0x00, 600);

    Run(user);

    EXPECT_EQ(user.Messages(), std::vector{Result(TextDriveCopyFailed)});
    EXPECT_FALSE(fs::exists(m_Drive));
}

// A device whose drive loses or alters what was written.
struct FaultyDrive : IFileCopy {
    enum class Fault { ReportsFailure, AltersOneByte, CutsShort } fault;
    explicit FaultyDrive(Fault f) : fault(f) {}

    bool CopyFlushed(const fs::path& source, const fs::path& destination) const override
    {
        if (!FlushedFileCopy().CopyFlushed(source, destination))
            return false;
        auto bytes = *ReadFileBytes(destination);
        if (fault == Fault::AltersOneByte)
            bytes[bytes.size() / 2] ^= 0x01;
        if (fault == Fault::CutsShort)
            bytes.pop_back();
        WriteFileBytes(destination, bytes);
        return fault != Fault::ReportsFailure;
    }
};

class FailedCopy : public DriveCopyTest, public testing::WithParamInterface<FaultyDrive::Fault> {};

TEST_P(FailedCopy, ShowsTheFailureNeverTheSuccessAndLeavesNoImageOnTheDrive)
{
    const FaultyDrive drive(GetParam());
    RecordingUser user = UserChoosingImage(0x01, 0x80, 1000);

    Run(user, m_Volumes, drive);

    EXPECT_EQ(user.Messages(), std::vector{Result(TextDriveCopyFailed)});
    EXPECT_FALSE(fs::exists(DriveFile()));
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedCopy,
                         testing::Values(FaultyDrive::Fault::ReportsFailure, FaultyDrive::Fault::AltersOneByte,
                                         FaultyDrive::Fault::CutsShort),
                         [](const auto& info) {
                             switch (info.param) {
                             case FaultyDrive::Fault::ReportsFailure: return "ReportsFailure";
                             case FaultyDrive::Fault::AltersOneByte: return "AltersOneByte";
                             case FaultyDrive::Fault::CutsShort: return "CutsShort";
                             }
                             return "Unknown";
                         });

// A second press while a drive copy runs is refused at once: no file dialog, nothing
// staged; the first run then finishes normally.
TEST_F(DriveCopyTest, SecondRunWhileOneRunsIsRefused)
{
    RecordingUser first = UserChoosingImage(0x01, 0x80, 1000);
    std::promise<void> firstChoosing;
    std::promise<void> releaseFirst;
    std::shared_future<void> released = releaseFirst.get_future().share();
    first.WhileChoosing([&] {
        firstChoosing.set_value();
        released.wait_for(10s);
    });
    std::thread firstRun([&] { Run(first); });
    const bool firstIsChoosing = firstChoosing.get_future().wait_for(10s) == std::future_status::ready;

    RecordingUser second(Wide(m_ImageFile));
    if (firstIsChoosing)
        Run(second);
    releaseFirst.set_value();
    firstRun.join();

    ASSERT_TRUE(firstIsChoosing);
    EXPECT_EQ(second.Messages(), std::vector{Result(TextUpdateAlreadyRunning)});
    EXPECT_TRUE(second.FileChoices().empty());
    EXPECT_EQ(first.Messages(), std::vector{Result(TextUpdateSucceeded)});
    EXPECT_EQ(ReadFileBytes(DriveFile()), ImageStart(896));
}

TEST_F(DriveCopyTest, RunsOneAfterAnotherAreNotRefused)
{
    RecordingUser user = UserChoosingImage(0x00, 0x00, 600);

    Run(user);
    Run(user);

    EXPECT_EQ(user.Messages(), (std::vector{Result(TextUpdateSucceeded), Result(TextUpdateSucceeded)}));
}

} // namespace
