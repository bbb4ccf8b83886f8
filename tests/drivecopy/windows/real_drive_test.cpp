// The drive-copy update onto a real 104 KiB drive letter under Windows' own calls. The drive
// is made by with-test-drive.sh: a tmpfs of 104 KiB in a private mount namespace, linked as
// drive M: in the Wine prefix. Where that cannot be done the script says why and the tests
// skip with that reason.
#include "drivecopy/DeviceDrive.h"
#include "drivecopy/DriveCopy.h"
#include "drivecopy/StagingFile.h"
#include "tests/drivecopy/DriveCopyFixture.h"
#include "tests/support/ScopedEnvironment.h"

#include "common/Texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

namespace fs = std::filesystem;

class WindowsRealDriveTest : public DriveCopyFixture {
protected:
    void SetUp() override
    {
        if (const char* reason = std::getenv("ORVANE_TEST_DRIVE_SKIP"))
            GTEST_SKIP() << "no test drive: " << reason;
        const char* drive = std::getenv("ORVANE_TEST_DRIVE");
        if (drive == nullptr)
            GTEST_SKIP() << "no test drive: run through ctest (with-test-drive.sh makes it)";
        m_Drive = std::wstring(drive, drive + std::char_traits<char>::length(drive));
        // Names beyond ASCII for the staging folder and the chosen image.
        m_StagingFolder = m_Root.Path() / std::u8string(u8"固件 V2") / "Orvane Update";
        m_ImageFile = m_Root.Path() / std::u8string(u8"固件 V2") / std::u8string(u8"新固件.dat");
        fs::create_directories(m_StagingFolder);
        m_OnDrive = fs::path(m_Drive + L"\\1.dat");
        m_Filler = fs::path(m_Drive + L"\\filler");
    }

    // The drive outlives the tests: what they put there goes again.
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove(m_OnDrive, ignored);
        fs::remove(m_Filler, ignored);
    }

    std::wstring m_Drive;
    fs::path m_OnDrive;  // the image's place on the drive
    fs::path m_Filler;  // what fills the drive up
};

TEST_F(WindowsRealDriveTest, DriveLetterReportsExactly104KiB)
{
    const IVolumeList& volumes = SystemVolumes();
    const auto names = volumes.DriveNames();
    EXPECT_NE(std::find(names.begin(), names.end(), m_Drive), names.end());
    EXPECT_EQ(volumes.TotalSize(m_Drive), DeviceDriveSize);
    EXPECT_EQ(FindDeviceDrive(volumes), m_Drive);
    EXPECT_EQ(volumes.TotalSize(L"C:"), volumes.TotalSize(L"C:\\"));
    EXPECT_GT(volumes.TotalSize(L"C:"), DeviceDriveSize);
}

TEST_F(WindowsRealDriveTest, WholeUpdateLandsTheStagedBytesOnTheDrive)
{
    std::error_code ignored;
    fs::remove(m_OnDrive, ignored);
    ChooseImage(0x0180, 2000);

    EXPECT_EQ(CDriveCopy(m_User, SystemVolumes(), {m_StagingFolder}, FlushedFileCopy()).RunDriveCopy().ending,
              UpdateEnding::Succeeded);

    EXPECT_EQ(MessagesShown(m_User), std::vector<ShownMessage>{ResultMessage(TextUpdateSucceeded)});
    EXPECT_EQ(ReadFileBytes(StagingFile()), ImageStart(896));
    EXPECT_EQ(ReadFileBytes(m_OnDrive), ImageStart(896));
}

// An earlier image of 20,000 bytes and a filler that leave 8 blocks free: with the old file's
// room, 53,248 bytes, too little for an image of 66,047. The copy fails and leaves the earlier
// image as it was.
TEST_F(WindowsRealDriveTest, EarlierImageOnANearlyFullDriveStaysAsItWas)
{
    const std::vector<std::uint8_t> earlier = PatternBytes(20000, 11);
    WriteFileBytes(m_OnDrive, earlier);
    WriteFileBytes(m_Filler, std::vector<std::uint8_t>(13 * 4096, 'f'));
    ChooseImage(0xFFFF, 66047 + 28 + 4096);

    EXPECT_EQ(CDriveCopy(m_User, SystemVolumes(), {m_StagingFolder}, FlushedFileCopy()).RunDriveCopy().ending,
              UpdateEnding::CopyFailed);

    EXPECT_EQ(MessagesShown(m_User), std::vector<ShownMessage>{ResultMessage(TextDriveCopyFailed)});
    EXPECT_EQ(ReadFileBytes(m_OnDrive), earlier);
    EXPECT_EQ(ReadFileBytes(StagingFile()), ImageStart(66047));
}

// An earlier image of 60,000 bytes (15 blocks) and a filler of 5 blocks leave 6 blocks free:
// too little for an image of 66,047 bytes (17 blocks), but enough once the earlier image's own
// blocks count, which the copy frees when it empties that file. The copy succeeds.
TEST_F(WindowsRealDriveTest, EarlierImageWhoseOwnRoomMakesTheNewOneFitIsReplaced)
{
    WriteFileBytes(m_OnDrive, PatternBytes(60000, 11));
    WriteFileBytes(m_Filler, std::vector<std::uint8_t>(5 * 4096, 'f'));
    ASSERT_EQ(fs::space(m_Drive + L"\\").available, 6u * 4096);
    ChooseImage(0xFFFF, 66047 + 28 + 4096);

    EXPECT_EQ(CDriveCopy(m_User, SystemVolumes(), {m_StagingFolder}, FlushedFileCopy()).RunDriveCopy().ending,
              UpdateEnding::Succeeded);

    EXPECT_EQ(MessagesShown(m_User), std::vector<ShownMessage>{ResultMessage(TextUpdateSucceeded)});
    EXPECT_EQ(ReadFileBytes(m_OnDrive), ImageStart(66047));
}

// The machine's staging places with the program run from a folder that cannot be written, as
// under C:\Program Files: the image is staged in the local application data folder instead,
// lands on the drive, and nothing is written beside the program.
TEST_F(WindowsRealDriveTest, ProgramFolderThatCannotBeWrittenStagesInTheLocalApplicationData)
{
    if (std::getenv("ORVANE_TEST_READ_ONLY_PROGRAM_FOLDER") == nullptr)
        GTEST_SKIP() << "the program's folder can be written: run through ctest (with-test-drive.sh runs the "
                        "program from a read-only folder)";
    const fs::path local = m_Root.Path() / "Local";
    fs::create_directories(local);
    const ScopedEnvironment localAppData("LOCALAPPDATA", local.string().c_str());
    const std::vector<fs::path> places = MachineStagingFolders();
    ASSERT_EQ(places, (std::vector<fs::path>{ProgramFolder(), local / "Orvane Update"}));
    ChooseImage(0x0180, 2000);

    EXPECT_EQ(CDriveCopy(m_User, SystemVolumes(), places, FlushedFileCopy()).RunDriveCopy().ending,
              UpdateEnding::Succeeded);

    EXPECT_EQ(MessagesShown(m_User), std::vector<ShownMessage>{ResultMessage(TextUpdateSucceeded)});
    EXPECT_EQ(ReadFileBytes(local / "Orvane Update" / "1.dat"), ImageStart(896));
    EXPECT_EQ(ReadFileBytes(m_OnDrive), ImageStart(896));
    EXPECT_FALSE(fs::exists(ProgramFolder() / "1.dat"));
}

TEST(WindowsProgramFolder, IsTheFolderOfTheRunningProgram)
{
    const fs::path folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::exists(folder / "drivecopy_drive_tests.exe")) << folder;
}

}  // namespace
