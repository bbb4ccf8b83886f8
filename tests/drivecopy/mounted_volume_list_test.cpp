// The drives of a Linux system: the mount table, decoded, and the machine's filesystems.
#include "drivecopy/linux/MountedVolumeList.h"
#include "tests/support/ImageBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

TEST(MountedVolumeList, ListsMountPointsOncePathOrderedAndDecoded)
{
    TempFolder folder;
    const auto table = folder.Path() / "mounts";
    {
        std::ofstream out(table, std::ios::binary);
        out << "/dev/sdb1 /b vfat rw 0 0\n"
            << "/dev/sdc1 /a\\040b vfat rw 0 0\n"
            << "/dev/vda / ext4 rw 0 0\n"
            << "tmpfs /a tmpfs rw 0 0\n"
            << "tmpfs /a tmpfs rw,size=4k 0 0\n"
            << "tmpfs /tab\\011x tmpfs rw 0 0\n"
            << "tmpfs /back\\134slash tmpfs rw 0 0\n"
            << "tmpfs /\xff" "bad tmpfs rw 0 0\n"
            << "overlay /long overlay rw,lowerdir=" << std::string(10000, 'x') << " 0 0\n"
            << "tmpfs /trailing\\04 tmpfs rw 0 0\n";
    }

    const MountedVolumeList volumes(table);

    const std::vector<std::wstring> expected{L"/", L"/a", L"/a b", L"/b", L"/back\\slash", L"/long", L"/tab\tx",
                                             L"/trailing\\04"};
    EXPECT_EQ(volumes.DriveNames(), expected);
}

TEST(MountedVolumeList, AsksTheMachinesFilesystemsForTheirSize)
{
    const MountedVolumeList volumes;

    const auto names = volumes.DriveNames();
    EXPECT_NE(std::find(names.begin(), names.end(), L"/"), names.end());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_GT(volumes.TotalSize(L"/"), 0u);
    EXPECT_EQ(volumes.TotalSize(L"/no such mount point of the drive copy"), 0u);
}

} // namespace
