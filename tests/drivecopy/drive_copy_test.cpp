// The drive-copy update from the file choice to the result message, against real files and
// folders; only the drive list is a fake here (the real drive is in real_drive_test.cpp).
#include "drivecopy/DriveCopy.h"
#include "tests/drivecopy/DriveCopyFixture.h"
#include "tests/drivecopy/TestFiles.h"

#include "common/Texts.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class DriveCopyTest : public DriveCopyFixture {
protected:
    DriveCopyTest() { fs::create_directories(m_Drive); }

    UpdateEnding Run(IUserInterface& user, const IVolumeList& volumes, const IFileCopy& copier)
    {
        return CDriveCopy(user, volumes, {m_StagingFolder}, copier).RunDriveCopy().ending;
    }
    UpdateEnding RunStagingIn(std::vector<fs::path> folders)
    {
        return CDriveCopy(m_User, m_Volumes, std::move(folders), m_Copier).RunDriveCopy().ending;
    }
    UpdateEnding Run(IUserInterface& user) { return Run(user, m_Volumes, m_Copier); }
    UpdateEnding Run() { return Run(m_User); }

    // Only the chooser and then the given message boxes, nothing else.
    void ExpectOnlyMessages(const std::vector<ShownMessage>& messages) const
    {
        EXPECT_EQ(MessagesShown(m_User), messages);
        EXPECT_EQ(m_User.Calls().size(), 1 + messages.size());
    }

    fs::path DriveFile() const { return m_Drive / "1.dat"; }

    // An earlier staging file that a refused run must leave as it was.
    std::vector<std::uint8_t> PlaceEarlierStagingFile()
    {
        const std::vector<std::uint8_t> earlier(700, 0xEE);
        WriteFileBytes(StagingFile(), earlier);
        return earlier;
    }

    fs::path m_Drive = m_Root.Path() / "drive";
    FakeVolumeList m_Volumes{{{L"/no drive here", 0}, {L"/small", 1474560}, {Wide(m_Drive), 106496}}};
    // The real copy; the drive is a plain folder, so any filesystem size passes.
    FlushedFileCopy m_Copier{[](std::uint64_t) { return true; }};
};

struct StagingCase {
    std::uint16_t bodyLength;
    std::size_t imageLength;
    std::size_t bytesBehindImage;
};

class StagedImage : public DriveCopyTest, public testing::WithParamInterface<StagingCase> {};

TEST_P(StagedImage, HoldsExactlyTheImageOnStagingFileAndDrive)
{
    const StagingCase& c = GetParam();
    ChooseImage(c.bodyLength, c.imageLength + c.bytesBehindImage);

    EXPECT_EQ(Run(), UpdateEnding::Succeeded);

    EXPECT_EQ(ReadFileBytes(StagingFile()), ImageStart(c.imageLength));
    EXPECT_EQ(ReadFileBytes(DriveFile()), ImageStart(c.imageLength));
    ExpectOnlyMessages({ResultMessage(TextUpdateSucceeded)});
    const auto choices = m_User.CallsOf(UiCall::ChooseFile);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].text, LoadText(TextFileType) + L"(*.dat)");
    EXPECT_EQ(choices[0].detail, L"*.dat");
    EXPECT_EQ(choices[0].name, L"");  // no file name: the chooser starts in the folder alone
    EXPECT_EQ(choices[0].folder, Wide(fs::current_path()));
}

INSTANTIATE_TEST_SUITE_P(BodyLengths, StagedImage,
                         testing::Values(StagingCase{0x0000, 512, 28 + 300}, StagingCase{0x0180, 896, 28 + 300},
                                         StagingCase{0xFFFF, 66047, 28 + 300}, StagingCase{0x0180, 896, 0}),
                         [](const auto& info) {
                             return "Body" + std::to_string(info.param.bodyLength) + "_Image"
                                    + std::to_string(info.param.imageLength) + "_Behind"
                                    + std::to_string(info.param.bytesBehindImage);
                         });

TEST_F(DriveCopyTest, ReplacesEarlierFilesWithTheNewImage)
{
    WriteFileBytes(StagingFile(), std::vector<std::uint8_t>(70000, 0xEE));
    WriteFileBytes(DriveFile(), std::vector<std::uint8_t>(70000, 0xDD));
    ChooseImage(0x0000, 2000);

    Run();

    EXPECT_EQ(ReadFileBytes(StagingFile()), ImageStart(512));
    EXPECT_EQ(ReadFileBytes(DriveFile()), ImageStart(512));
    ExpectOnlyMessages({ResultMessage(TextUpdateSucceeded)});
}

// Paths are never handed to a command interpreter, so blanks, quotes and shell characters
// in them are just characters.
TEST_F(DriveCopyTest, WorksWithBlanksAndQuotationMarksInEveryPath)
{
    // Windows allows no quotation mark in a name: there the command interpreter's other
    // special characters stand in.
    const std::string quote = sizeof(wchar_t) == 2 ? "^'" : "\"";
    m_StagingFolder = m_Root.Path() / ("my " + quote + "tools" + quote + " & stuff; echo x") / "Orvane Update";
    m_Drive = m_Root.Path() / ("device " + quote + "drive" + quote + " %c");
    m_ImageFile = m_Root.Path() / ("new " + quote + "firmware" + quote + " 1.dat");
    fs::create_directories(m_StagingFolder);
    fs::create_directories(m_Drive);
    const FakeVolumeList volumes{{{Wide(m_Drive), 107008}}};
    ChooseImage(0x0180, 1200);

    Run(m_User, volumes, m_Copier);

    EXPECT_EQ(ReadFileBytes(StagingFile()), ImageStart(896));
    EXPECT_EQ(ReadFileBytes(DriveFile()), ImageStart(896));
    ExpectOnlyMessages({ResultMessage(TextUpdateSucceeded)});
}

TEST_F(DriveCopyTest, CancelledChoiceStagesCopiesAndShowsNothing)
{
    m_User.QueueChooserCancel();

    EXPECT_EQ(Run(), UpdateEnding::NoFileChosen);

    EXPECT_FALSE(fs::exists(StagingFile()));
    EXPECT_FALSE(fs::exists(DriveFile()));
    ExpectOnlyMessages({});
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
    m_User.QueueChosenFile(Wide(m_ImageFile));

    EXPECT_EQ(Run(), UpdateEnding::FileRefused);

    const auto prompts = m_User.CallsOf(UiCall::Prompt);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].text, LoadText(TextOpenFileError));
    EXPECT_EQ(prompts[0].value, PromptFormOkOnly);
    EXPECT_EQ(m_User.Calls().size(), 2u) << "the chooser and the prompt, nothing else";
    EXPECT_EQ(ReadFileBytes(StagingFile()), earlier);
    EXPECT_FALSE(fs::exists(DriveFile()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableImage,
    testing::Values(UnreadableCase{"Missing", [](const fs::path&) {}},
                    UnreadableCase{"Folder", [](const fs::path& p) { fs::create_directory(p); }},
#ifndef _WIN32
                    // Neither may block the run in the open; zeros from a device are no image.
                    UnreadableCase{"Fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
                    UnreadableCase{"DeviceNode", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
#endif
                    UnreadableCase{"Empty", [](const fs::path& p) { WriteFileBytes(p, {}); }},
                    UnreadableCase{"ShorterThanHeader",
                                   [](const fs::path& p) { WriteFileBytes(p, ImageFileBytes(0, 15)); }},
                    UnreadableCase{"HeaderOnly", [](const fs::path& p) { WriteFileBytes(p, ImageFileBytes(0, 16)); }},
                    UnreadableCase{"OneByteShortOfImage",
                                   [](const fs::path& p) { WriteFileBytes(p, ImageFileBytes(0x0180, 895)); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct StagingFailureCase {
    const char* name;
    void (*prepare)(fs::path& stagingFolder);
    bool folderNamed;  // the message names the folder; without one it says there is none
};

class UnwritableStagingFile : public DriveCopyTest, public testing::WithParamInterface<StagingFailureCase> {};

TEST_P(UnwritableStagingFile, ShowsTheStagingErrorAndCopiesNothing)
{
    const bool stagedInCurrentFolderBefore = fs::exists("1.dat");
    GetParam().prepare(m_StagingFolder);
    ChooseImage(0x0000, 600);

    EXPECT_EQ(Run(), UpdateEnding::StagingFailed);

    ExpectOnlyMessages({{GetParam().folderNamed ? LoadText(TextStagingFileNotWritten, {Wide(m_StagingFolder)})
                                                : LoadText(TextNoStagingFolder),
                         LoadText(TextAppName)}});
    EXPECT_FALSE(fs::exists(DriveFile()));
    EXPECT_EQ(fs::exists("1.dat"), stagedInCurrentFolderBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnwritableStagingFile,
    testing::Values(StagingFailureCase{"NameTakenByFolder", [](fs::path& p) { fs::create_directory(p / "1.dat"); },
                                       true},
                    StagingFailureCase{"FolderCannotBeMade",
                                       [](fs::path& p) {
                                           WriteFileBytes(p / "file", {1});
                                           p = p / "file" / "staging";
                                       },
                                       true},
#ifndef _WIN32
                    StagingFailureCase{"NameTakenByFifo",
                                       [](fs::path& p) { ASSERT_EQ(mkfifo((p / "1.dat").c_str(), 0644), 0); }, true},
#endif
                    // Neither a name alone nor a relative folder: they would land in the current folder.
                    StagingFailureCase{"FolderUnknown", [](fs::path& p) { p.clear(); }, false},
                    StagingFailureCase{"FolderRelative", [](fs::path& p) { p = "staging"; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Where "1.dat" goes when there are several places: the first that takes it; a place that
// cannot take it passes it on, and a missing folder is made.
struct PlacesCase {
    const char* name;
    void (*prepare)(const fs::path& first, const fs::path& second);
    int stagedIn;  // 1 or 2: the place that holds the staging file afterwards
};

void PrintTo(const PlacesCase& c, std::ostream* os)
{
    *os << c.name;
}

class StagingPlaces : public DriveCopyTest, public testing::WithParamInterface<PlacesCase> {};

TEST_P(StagingPlaces, TheFirstThatTakesTheFileHoldsIt)
{
    const fs::path first = m_Root.Path() / "first" / "Orvane Update";
    const fs::path second = m_Root.Path() / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    GetParam().prepare(first, second);
    ChooseImage(0x0180, 1000);

    EXPECT_EQ(RunStagingIn({first, second}), UpdateEnding::Succeeded);

    const fs::path used = GetParam().stagedIn == 1 ? first : second;
    const fs::path unused = GetParam().stagedIn == 1 ? second : first;
    EXPECT_EQ(ReadFileBytes(used / "1.dat"), ImageStart(896));
    EXPECT_FALSE(fs::is_regular_file(unused / "1.dat"));
    EXPECT_EQ(ReadFileBytes(DriveFile()), ImageStart(896));
    ExpectOnlyMessages({ResultMessage(TextUpdateSucceeded)});
}

INSTANTIATE_TEST_SUITE_P(
    Places, StagingPlaces,
    testing::Values(PlacesCase{"FirstTakesIt", [](const fs::path&, const fs::path&) {}, 1},
                    PlacesCase{"FirstMissingIsMade",
                               [](const fs::path& first, const fs::path&) { fs::remove_all(first.parent_path()); }, 1},
                    PlacesCase{"FirstRefusesItSecondTakesIt",
                               [](const fs::path& first, const fs::path&) { fs::create_directory(first / "1.dat"); },
                               2}),
    [](const auto& info) { return std::string(info.param.name); });

// No place takes the file: the message names the last folder tried.
TEST_F(DriveCopyTest, NoPlaceTakesTheFileAndTheMessageNamesTheLastTried)
{
    const fs::path first = m_Root.Path() / "first";
    const fs::path second = m_Root.Path() / "second";
    fs::create_directories(first / "1.dat");
    fs::create_directories(second / "1.dat");
    ChooseImage(0x0000, 600);

    EXPECT_EQ(RunStagingIn({first, second}), UpdateEnding::StagingFailed);

    ExpectOnlyMessages({{LoadText(TextStagingFileNotWritten, {Wide(second)}), LoadText(TextAppName)}});
    EXPECT_FALSE(fs::exists(DriveFile()));
}

#ifndef _WIN32
// The state folder is the user's alone: a folder the run makes, and its missing parents, get mode
// 0700; folders that were there keep theirs.
TEST_F(DriveCopyTest, MadeStagingFoldersAreTheUsersAlone)
{
    const fs::path home = m_Root.Path() / "home";
    fs::create_directories(home);
    fs::permissions(home, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                              | fs::perms::others_exec);
    const fs::path folder = home / ".local" / "state" / "orvane-update";
    ChooseImage(0x0000, 600);

    EXPECT_EQ(RunStagingIn({folder}), UpdateEnding::Succeeded);

    EXPECT_EQ(ReadFileBytes(folder / "1.dat"), ImageStart(512));
    for (const fs::path& made : {home / ".local", home / ".local" / "state", folder})
        EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all) << made;
    EXPECT_EQ(fs::status(home).permissions() & fs::perms::others_read, fs::perms::others_read);
}
#endif

#ifndef _WIN32
// Links need rights on Windows; there the staging file's reparse-point check stands in.
// A link named "1.dat" in the staging folder is not followed: what it points to stays as it
// was, and nothing is staged or copied.
TEST_F(DriveCopyTest, StagingFileLinkIsNotFollowed)
{
    const fs::path outside = m_Root.Path() / "outside.bin";
    const std::vector<std::uint8_t> outsideBytes(3000, 0x5A);
    WriteFileBytes(outside, outsideBytes);
    fs::create_symlink(outside, StagingFile());
    ChooseImage(0x0000, 600);

    EXPECT_EQ(Run(), UpdateEnding::StagingFailed);

    ExpectOnlyMessages({{LoadText(TextStagingFileNotWritten, {Wide(m_StagingFolder)}), LoadText(TextAppName)}});
    EXPECT_EQ(ReadFileBytes(outside), outsideBytes);
    EXPECT_TRUE(fs::is_symlink(StagingFile()));
    EXPECT_FALSE(fs::exists(DriveFile()));
}

#endif

// Another instance of the tool holding the staging file is refused like a second press; the
// next staging place is not used instead, so two runs never stage at once.
TEST_F(DriveCopyTest, StagingFileInUseElsewhereIsLeftAloneAndNothingCopied)
{
    const auto earlier = PlaceEarlierStagingFile();
    std::optional<HeldByOtherInstance> other(StagingFile());
    ASSERT_TRUE(other->Held());
    const fs::path next = m_Root.Path() / "next";
    ChooseImage(0x0000, 600);

    EXPECT_EQ(RunStagingIn({m_StagingFolder, next}), UpdateEnding::AlreadyRunning);
    other.reset();

    ExpectOnlyMessages({ResultMessage(TextUpdateAlreadyRunning)});
    EXPECT_EQ(ReadFileBytes(StagingFile()), earlier);
    EXPECT_FALSE(fs::exists(next));
    EXPECT_FALSE(fs::exists(DriveFile()));
}

// The staging comes first, as in the first release; without a drive nothing is copied.
TEST_F(DriveCopyTest, NoDeviceDriveIsReportedAndNothingCopied)
{
    const FakeVolumeList volumes{
        {{L"/", 250'000'000'000}, {Wide(m_Drive), 105984}, {L"/big", 4 * (1ull << 30) + 106496}}};
    ChooseImage(0x0000, 600);

    EXPECT_EQ(Run(m_User, volumes, m_Copier), UpdateEnding::NoDeviceDrive);

    ExpectOnlyMessages({ResultMessage(TextNoUpdateDrive)});
    EXPECT_EQ(ReadFileBytes(StagingFile()), ImageStart(512));
    EXPECT_FALSE(fs::exists(DriveFile()));
}

TEST_F(DriveCopyTest, DriveThatVanishedBeforeTheCopyIsAFailedCopy)
{
    fs::remove_all(m_Drive);
    ChooseImage(0x0000, 600);

    EXPECT_EQ(Run(), UpdateEnding::CopyFailed);

    ExpectOnlyMessages({ResultMessage(TextDriveCopyFailed)});
    EXPECT_FALSE(fs::exists(m_Drive));
}

// A copy that fails (what the flushed copy refuses or leaves is in file_copy_test.cpp).
struct FailingCopy : IFileCopy {
    bool CopyToDrive(std::span<const std::uint8_t>, const std::wstring&, const std::wstring&) const override
    {
        return false;
    }
};

TEST_F(DriveCopyTest, FailedCopyShowsTheFailureNeverTheSuccess)
{
    const FailingCopy copier;
    ChooseImage(0x0180, 1000);

    EXPECT_EQ(Run(m_User, m_Volumes, copier), UpdateEnding::CopyFailed);

    ExpectOnlyMessages({ResultMessage(TextDriveCopyFailed)});
    EXPECT_EQ(ReadFileBytes(StagingFile()), ImageStart(896));
}

// A user whose file dialog stays open until the test lets it answer.
class SlowChooser : public ScriptedUser {
public:
    std::promise<void> choosing;
    std::promise<void> answer;

    std::optional<std::wstring> ChooseImage(UpdateWork work, const std::wstring& initialFolder) override
    {
        choosing.set_value();
        answer.get_future().wait_for(10s);
        return ScriptedUser::ChooseImage(work, initialFolder);
    }
};

// A second press while a drive copy runs is refused at once: no file dialog, nothing
// staged; the first run then finishes normally.
TEST_F(DriveCopyTest, SecondRunWhileOneRunsIsRefused)
{
    SlowChooser first;
    ChooseImage(0x0180, 1000, first);
    std::thread firstRun([&] { Run(first); });
    const bool firstIsChoosing = first.choosing.get_future().wait_for(10s) == std::future_status::ready;

    m_User.QueueChosenFile(Wide(m_ImageFile));
    if (firstIsChoosing)
        Run();
    first.answer.set_value();
    firstRun.join();

    ASSERT_TRUE(firstIsChoosing);
    EXPECT_EQ(m_User.Calls().size(), 1u);
    EXPECT_EQ(MessagesShown(m_User), std::vector{ResultMessage(TextUpdateAlreadyRunning)});
    EXPECT_EQ(MessagesShown(first), std::vector{ResultMessage(TextUpdateSucceeded)});
    EXPECT_EQ(ReadFileBytes(DriveFile()), ImageStart(896));
}

TEST_F(DriveCopyTest, RunsOneAfterAnotherAreNotRefused)
{
    ChooseImage(0x0000, 600);
    m_User.QueueChosenFile(Wide(m_ImageFile));

    Run();
    Run();

    EXPECT_EQ(MessagesShown(m_User),
              (std::vector{ResultMessage(TextUpdateSucceeded), ResultMessage(TextUpdateSucceeded)}));
}

}  // namespace
