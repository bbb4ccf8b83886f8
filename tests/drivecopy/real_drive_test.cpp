// The drive copy onto a real 104 KiB drive: a tmpfs mounted with size=104k reports exactly
// 106496 bytes. The whole executable runs in a private mount namespace of its own, so its
// mounts never reach the machine and vanish with the process. Without the rights for that
// (not root) every test here skips and says why.
#include "drivecopy/DeviceDrive.h"
#include "drivecopy/DriveCopy.h"
#include "drivecopy/linux/MountedVolumeList.h"
#include "tests/drivecopy/DriveCopyFixture.h"
#include "tests/support/PrivateMounts.h"

#include "common/Texts.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// errno of a failed attempt to enter a private mount namespace; 0 once inside one.
int g_NamespaceError = 0;

class RealDriveTest : public DriveCopyFixture {
protected:
    void SetUp() override
    {
        if (g_NamespaceError != 0)
            GTEST_SKIP() << "no private mount namespace for a test drive: " << std::strerror(g_NamespaceError);
        if (const int error = MountTestDrive(m_MountPoint); error != 0)
            GTEST_SKIP() << "cannot mount a 104 KiB tmpfs: " << std::strerror(error);
        m_Mounted = true;
    }

    void TearDown() override
    {
        if (m_Mounted)
            umount2(m_MountPoint.c_str(), MNT_DETACH);
    }

    // The drive copy of a chosen image on the machine's real mounts.
    void RunWithImage(std::uint16_t bodyLength, std::size_t totalLength)
    {
        ChooseImage(bodyLength, totalLength);
        // What the user was shown tells how it ended.
        static_cast<void>(CDriveCopy(m_User, m_Volumes, {m_StagingFolder}, m_Copier).RunDriveCopy());
    }

    // Blanks and quotes: the mount table writes the blank as \040.
    fs::path m_MountPoint = m_Root.Path() / "device \"drive\"";
    bool m_Mounted = false;
    const MountedVolumeList m_Volumes;
    const FlushedFileCopy m_Copier;
};

TEST_F(RealDriveTest, IsFoundAmongTheMachinesMountsAndReceivesTheImage)
{
    const auto names = m_Volumes.DriveNames();
    EXPECT_NE(std::find(names.begin(), names.end(), L"/"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), Wide(m_MountPoint)), names.end());
    EXPECT_EQ(m_Volumes.TotalSize(Wide(m_MountPoint)), DeviceDriveSize);
    EXPECT_EQ(FindDeviceDrive(m_Volumes), Wide(m_MountPoint));

    RunWithImage(0xFFFF, 66047 + 28 + 4096);

    EXPECT_EQ(MessagesShown(m_User), std::vector{ResultMessage(TextUpdateSucceeded)});
    EXPECT_TRUE(m_User.CallsOf(UiCall::Prompt).empty());
    EXPECT_EQ(ReadFileBytes(StagingFile()), ImageStart(66047));
    EXPECT_EQ(ReadFileBytes(m_MountPoint / "1.dat"), ImageStart(66047));
}

// The machine's mounts, except that the drive is unmounted right after the search has found
// it: the moment in which a copy by path would land in the bare mount-point folder on the
// host's disk and still report success.
class UnmountedAfterSearch : public IVolumeList {
public:
    UnmountedAfterSearch(const IVolumeList& machine, fs::path mountPoint)
        : m_Machine(machine)
        , m_MountPoint(std::move(mountPoint))
    {
    }

    std::vector<std::wstring> DriveNames() const override { return m_Machine.DriveNames(); }

    std::uint64_t TotalSize(const std::wstring& drive) const override
    {
        const std::uint64_t size = m_Machine.TotalSize(drive);
        if (drive == Wide(m_MountPoint) && IsDeviceDriveSize(size))
            unmounted = umount2(m_MountPoint.c_str(), 0) == 0;
        return size;
    }

    mutable bool unmounted = false;

private:
    const IVolumeList& m_Machine;
    fs::path m_MountPoint;
};

TEST_F(RealDriveTest, DriveUnmountedBetweenSearchAndCopyGetsNothingAndFails)
{
    const UnmountedAfterSearch volumes(m_Volumes, m_MountPoint);
    ChooseImage(0x0180, 2000);

    static_cast<void>(CDriveCopy(m_User, volumes, {m_StagingFolder}, m_Copier).RunDriveCopy());

    ASSERT_TRUE(volumes.unmounted) << std::strerror(errno);
    EXPECT_EQ(MessagesShown(m_User), std::vector{ResultMessage(TextDriveCopyFailed)});
    EXPECT_TRUE(fs::is_empty(m_MountPoint)) << "the image went to the host's disk";
    EXPECT_EQ(ReadFileBytes(StagingFile()), ImageStart(896));
}

struct DriveFault {
    const char* name;
    void (*apply)(const fs::path& mountPoint);
    std::uint16_t bodyLength = 0x0180;  // the image: BodyLength + 512 bytes
    std::size_t fileLength = 2000;  // the chosen file
};

void PrintTo(const DriveFault& c, std::ostream* os)
{
    *os << c.name;
}

void RemountReadOnly(const fs::path& mountPoint)
{
    ASSERT_EQ(mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=104k"), 0)
        << std::strerror(errno);
}

void FillUp(const fs::path& mountPoint)
{
    std::ofstream filler(mountPoint / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i)
        filler.flush();
    ASSERT_TRUE(filler.fail()) << "the 104 KiB drive did not fill up";
}

// An earlier image of 20,000 bytes (5 blocks) and a filler that leave 8 blocks free: with the
// old file's room, 53,248 bytes, too little for an image of 66,047.
void EarlierImageOnANearlyFullDrive(const fs::path& mountPoint)
{
    WriteFileBytes(mountPoint / "1.dat", PatternBytes(20000, 11));
    WriteFileBytes(mountPoint / "filler", std::vector<std::uint8_t>(13 * 4096, 'f'));
    struct statvfs info {};
    ASSERT_EQ(statvfs(mountPoint.c_str(), &info), 0) << std::strerror(errno);
    ASSERT_EQ(info.f_bavail * info.f_frsize + 20480, 53248u);
}

class FailingRealDrive : public RealDriveTest, public testing::WithParamInterface<DriveFault> {};

// The copy fails with its message; whatever was on the drive under the image's name stays as
// it was (nothing, unless the case put an earlier image there), and the staging file is whole.
TEST_P(FailingRealDrive, ShowsTheFailureAndLeavesTheDrivesImageAsItWas)
{
    GetParam().apply(m_MountPoint);
    if (HasFatalFailure())
        return;
    const auto before = ReadFileBytes(m_MountPoint / "1.dat");

    RunWithImage(GetParam().bodyLength, GetParam().fileLength);

    EXPECT_EQ(MessagesShown(m_User), std::vector{ResultMessage(TextDriveCopyFailed)});
    EXPECT_EQ(ReadFileBytes(m_MountPoint / "1.dat"), before);
    EXPECT_EQ(ReadFileBytes(StagingFile()), ImageStart(GetParam().bodyLength + 512u));
}

// An earlier image of 60,000 bytes (15 blocks) and a filler of 5 blocks leave 6 blocks free:
// too little for an image of 66,047 bytes (17 blocks), but enough once the earlier image's own
// blocks count, which the copy frees when it empties that file. The copy succeeds.
TEST_F(RealDriveTest, EarlierImageWhoseOwnRoomMakesTheNewOneFitIsReplaced)
{
    WriteFileBytes(m_MountPoint / "1.dat", PatternBytes(60000, 11));
    WriteFileBytes(m_MountPoint / "filler", std::vector<std::uint8_t>(5 * 4096, 'f'));
    struct statvfs info {};
    ASSERT_EQ(statvfs(m_MountPoint.c_str(), &info), 0) << std::strerror(errno);
    ASSERT_EQ(info.f_bavail * info.f_frsize, 6u * 4096);

    RunWithImage(0xFFFF, 66047 + 28 + 4096);

    EXPECT_EQ(MessagesShown(m_User), std::vector{ResultMessage(TextUpdateSucceeded)});
    EXPECT_EQ(ReadFileBytes(m_MountPoint / "1.dat"), ImageStart(66047));
}

INSTANTIATE_TEST_SUITE_P(Faults, FailingRealDrive,
                         testing::Values(DriveFault{"ReadOnly", RemountReadOnly}, DriveFault{"Full", FillUp},
                                         DriveFault{"EarlierImageOnANearlyFullDrive", EarlierImageOnANearlyFullDrive,
                                                    0xFFFF, 66047 + 28 + 4096}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv)
{
    g_NamespaceError = EnterPrivateMountNamespace();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
