// Finding the device's drive: the size rule, the search order and the machine's mount list.
#include "drivecopy/DeviceDrive.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/TempFolder.h"
#include "tests/drivecopy/TestFiles.h"
#include "drivecopy/linux/MountedVolumeList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

struct SizeCase {
    std::uint64_t totalBytes;
    bool qualifies;
};

class DriveSizeRule : public testing::TestWithParam<SizeCase> {};

TEST_P(DriveSizeRule, QualifiesOnlyWhenRoundedDownTo1024ItIs104KiB)
{
    EXPECT_EQ(IsDeviceDriveSize(GetParam().totalBytes), GetParam().qualifies) << GetParam().totalBytes;
}

INSTANTIATE_TEST_SUITE_P(Sizes, DriveSizeRule,
                         testing::Values(SizeCase{106496, true}, SizeCase{107008, true}, SizeCase{107519, true},
                                         SizeCase{105984, false}, SizeCase{106495, false},
                                         SizeCase{107520, false}, SizeCase{4 * GiB + 106496, false},
                                         SizeCase{0, false}, SizeCase{UINT64_MAX, false}));

struct ProductCase {
    std::uint64_t blocks;
    std::uint64_t blockSize;
    std::uint64_t expected;
};

class TotalBytesProduct : public testing::TestWithParam<ProductCase> {};

TEST_P(TotalBytesProduct, MultipliesOrSaturatesInsteadOfWrapping)
{
    EXPECT_EQ(TotalBytes(GetParam().blocks, GetParam().blockSize), GetParam().expected);
}

// A wrapped product of 2^64 + 106496 would pass for the device; saturating never does.
INSTANTIATE_TEST_SUITE_P(Products, TotalBytesProduct,
                         testing::Values(ProductCase{26, 4096, 106496}, ProductCase{0, 4096, 0},
                                         ProductCase{4 * GiB, 4 * GiB, UINT64_MAX},
                                         ProductCase{(std::uint64_t{1} << 52) + 26, 4096, UINT64_MAX},
                                         ProductCase{UINT64_MAX, 1, UINT64_MAX}));

struct SearchCase {
    const char* name;
    std::vector<std::pair<wchar_t, std::uint64_t>> sizedDrives; // every other letter reports 0
    std::wstring expected;
    std::size_t drivesAsked;
};

class DeviceDriveSearch : public testing::TestWithParam<SearchCase> {};

// The Windows form of the drive list: letters A to Z named "%c:".
FakeVolumeList LetterDrives(const std::vector<std::pair<wchar_t, std::uint64_t>>& sized)
{
    std::vector<std::pair<std::wstring, std::uint64_t>> drives;
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const auto found = std::find_if(sized.begin(), sized.end(), [&](const auto& d) { return d.first == letter; });
        drives.emplace_back(std::wstring{letter, L':'}, found == sized.end() ? 0 : found->second);
    }
    return FakeVolumeList(std::move(drives));
}

TEST_P(DeviceDriveSearch, TakesTheFirstQualifyingDriveAndAsksEachOnce)
{
    const FakeVolumeList volumes = LetterDrives(GetParam().sizedDrives);

    EXPECT_EQ(FindDeviceDrive(volumes), GetParam().expected);

    std::vector<std::wstring> expectedAsked;
    for (std::size_t i = 0; i < GetParam().drivesAsked; ++i)
        expectedAsked.push_back(std::wstring{static_cast<wchar_t>(L'A' + i), L':'});
    EXPECT_EQ(volumes.Asked(), expectedAsked);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, DeviceDriveSearch,
    testing::Values(SearchCase{"OnlyE", {{L'C', 250 * GiB}, {L'E', 106496}}, L"E:", 5},
                    SearchCase{"EAndG", {{L'E', 107008}, {L'G', 106496}}, L"E:", 5},
                    SearchCase{"OnlyAtLastPlace", {{L'C', 105984}, {L'Z', 106496}}, L"Z:", 26},
                    SearchCase{"NearMisses", {{L'C', 105984}, {L'D', 107520}, {L'E', 4 * GiB + 106496}}, L"", 26},
                    SearchCase{"NoDrives", {}, L"", 26}),
    [](const auto& info) { return std::string(info.param.name); });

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
