// The drive-copy update onto a real 104 KiB drive letter under Windows' own calls. The drive
// is made by with-test-drive.sh: a tmpfs of 104 KiB in a private mount namespace, linked as
// drive M: in the Wine prefix. Where that cannot be done the script says why and the tests
// skip with that reason.
#include "drivecopy/DeviceDrive.h"
#include "drivecopy/DriveCopy.h"
#include "drivecopy/StagingFile.h"
#include "tests/drivecopy/DriveCopyFixture.h"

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
        // Names beyond ASCII for the program folder (the staging file) and the chosen image.
        m_ProgramFolder = m_Root.Path() / std::u8string(u8"固件 V2") / "Orvane Update";
        m_ImageFile = m_Root.Path() / std::u8string(u8"固件 V2") / std::u8string(u8"新固件.dat");
        fs::create_directories(m_ProgramFolder);
    }

    std::wstring m_Drive;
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
    const fs::path onDrive = fs::path(m_Drive + L"\\1.dat");
    std::error_code ignored;
    fs::remove(onDrive, ignored);
    ChooseImage(0x0180, 2000);

    CDriveCopy(m_User, SystemVolumes(), m_ProgramFolder, FlushedFileCopy()).RunDriveCopy();

    EXPECT_EQ(MessagesShown(m_User), std::vector<ShownMessage>{ResultMessage(TextUpdateSucceeded)});
    EXPECT_EQ(ReadFileBytes(StagingFile()), ImageStart(896));
    EXPECT_EQ(ReadFileBytes(onDrive), ImageStart(896));
    fs::remove(onDrive, ignored);
}

// An earlier image of 20,000 bytes and a filler that leave 8 blocks free: with the old file's
// room, 53,248 bytes, too little for an image of 66,047. The copy fails and leaves the earlier
// image as it was.
TEST_F(WindowsRealDriveTest, EarlierImageOnANearlyFullDriveStaysAsItWas)
{
    const fs::path onDrive = fs::path(m_Drive + L"\\1.dat");
    const fs::path filler = fs::path(m_Drive + L"\\filler");
    struct Cleanup {
        const fs::path& first;
        const fs::path& second;
        ~Cleanup()
        {
            std::error_code ignored;
            fs::remove(first, ignored);
            fs::remove(second, ignored);
        }
    } cleanup{onDrive, filler};
    const std::vector<std::uint8_t> earlier = PatternBytes(20000, 11);
    WriteFileBytes(onDrive, earlier);
    WriteFileBytes(filler, std::vector<std::uint8_t>(13 * 4096, 'f'));
    ChooseImage(0xFFFF, 66047 + 28 + 4096);

    CDriveCopy(m_User, SystemVolumes(), m_ProgramFolder, FlushedFileCopy()).RunDriveCopy();

    EXPECT_EQ(MessagesShown(m_User), std::vector<ShownMessage>{ResultMessage(TextDriveCopyFailed)});
    EXPECT_EQ(ReadFileBytes(onDrive), earlier);
    EXPECT_EQ(ReadFileBytes(StagingFile()), ImageStart(66047));
}

TEST(WindowsProgramFolder, IsTheFolderOfTheRunningProgram)
{
    const fs::path folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::exists(folder / "drivecopy_drive_tests.exe")) << folder;
}

}  // namespace
