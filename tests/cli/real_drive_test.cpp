// update FILE with a drive-copy model onto a real 104 KiB drive: a tmpfs mounted with
// size=104k, found among the machine's mounts. The executable runs in a private mount
// namespace of its own; without the rights for that (not root) the test skips and says why.
#include "drivecopy/linux/MountedVolumeList.h"
#include "tests/cli/CliFixture.h"
#include "tests/support/PrivateMounts.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

int g_NamespaceError = 0;

class RealDrive : public CliTest {
protected:
    void SetUp() override
    {
        if (g_NamespaceError != 0)
            GTEST_SKIP() << "no private mount namespace for a test drive: " << std::strerror(g_NamespaceError);
        if (const int error = MountTestDrive(mountPoint); error != 0)
            GTEST_SKIP() << "cannot mount a 104 KiB tmpfs: " << std::strerror(error);
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            umount2(mountPoint.c_str(), MNT_DETACH);
        CliTest::TearDown();
    }
    const IVolumeList& Volumes() const override { return machineVolumes; }
    const IFileCopy* FileCopy() const override { return nullptr; }  // bound to the real 104 KiB drive

    const std::filesystem::path mountPoint = root.Path() / "device drive";
    bool mounted = false;
    const MountedVolumeList machineVolumes;
};

TEST_F(RealDrive, UpdateCopiesTheDriveImageOntoIt)
{
    AttachDriveCopyModel(3);
    const auto file = root.Write("firmware.dat", ImageBuilder().BodyLength(0xFFFF).Payload(PatternBytes(4096)).Bytes());

    EXPECT_EQ(Run({"list"}), 0);
    EXPECT_EQ(Out(), "Drive-copy model  fff0:0005  " + mountPoint.string() + "  (used by update)\n");

    EXPECT_EQ(Run({"update", file.string()}, "y\n"), 0);
    EXPECT_EQ(Err(), "Copy the drive-copy image of " + file.string() + " (66047 bytes) onto the drive "
                         + mountPoint.string() + "? [y/N] Firmware upgraded successful!\n");
    const Bytes whole = ImageBuilder().BodyLength(0xFFFF).Payload(PatternBytes(4096)).Bytes();
    std::ifstream copied(mountPoint / "1.dat", std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(copied), {}), Bytes(whole.begin(), whole.begin() + 66047));
}

}  // namespace

int main(int argc, char** argv)
{
    g_NamespaceError = EnterPrivateMountNamespace();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
