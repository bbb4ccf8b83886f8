// Finding the device's drive: the size rule, the search order and the machine's mount list.
#include "tests/support/CaseName.h"
#include "drivecopy/DeviceDrive.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/TempFolder.h"
#include "tests/drivecopy/TestFiles.h"
#include "drivecopy/linux/MountedVolumeList.h"

#include <gtest/gtest.h>

#include "tests/support/PollUntil.h"

#include <algorithm>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>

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
                                         SizeCase{0, false}, SizeCase{UINT64_MAX, false}),
    [](const auto& info) { return "Bytes" + std::to_string(info.param.totalBytes); });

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
                                         ProductCase{UINT64_MAX, 1, UINT64_MAX}),
    [](const auto& info) { return HexName(info.param.blocks) + "_blocks_of_" + std::to_string(info.param.blockSize); });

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

struct MountTableCase {
    const char* name;
    std::string table;
    std::vector<MountEntry> entries;
};

class MountTableParse : public testing::TestWithParam<MountTableCase> {};

TEST_P(MountTableParse, GivesMountPointAndTypeOfEachLine)
{
    EXPECT_EQ(ParseMountTable(GetParam().table), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, MountTableParse,
    testing::Values(
        MountTableCase{"Plain", "/dev/sdb1 /media/x vfat rw 0 0\n", {{"/media/x", "vfat"}}},
        MountTableCase{"EscapedBlankAndTabs", "a /a\\040b\\011c fuse.my\\040fs rw 0 0", {{"/a b\tc", "fuse.my fs"}}},
        MountTableCase{"TabsBetweenFieldsAndNoNewlineAtTheEnd", "src\t/m\ttmpfs", {{"/m", "tmpfs"}}},
        MountTableCase{"ShortAndEmptyLinesLeftOut", "\n\nonly /two\n  \nx /m nfs4 rw\n", {{"/m", "nfs4"}}},
        MountTableCase{"CutEscapeKeptAsItIs", "x /t\\04 tmpfs", {{"/t\\04", "tmpfs"}}},
        MountTableCase{"NonOctalEscapeKeptAsItIs", "x /t\\489 tmpfs", {{"/t\\489", "tmpfs"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FilesystemTypeCase {
    const char* type;
    bool skipped;
};

class FilesystemTypes : public testing::TestWithParam<FilesystemTypeCase> {};

TEST_P(FilesystemTypes, NetworkFuseAutomountAndPseudoAreNeverAsked)
{
    EXPECT_EQ(IsSkippedFilesystemType(GetParam().type), GetParam().skipped) << GetParam().type;
}

INSTANTIATE_TEST_SUITE_P(
    Types, FilesystemTypes,
    testing::Values(FilesystemTypeCase{"nfs", true}, FilesystemTypeCase{"nfs4", true}, FilesystemTypeCase{"cifs", true},
                    FilesystemTypeCase{"smb3", true}, FilesystemTypeCase{"9p", true}, FilesystemTypeCase{"fuse", true},
                    FilesystemTypeCase{"fuseblk", true}, FilesystemTypeCase{"fuse.sshfs", true},
                    FilesystemTypeCase{"autofs", true}, FilesystemTypeCase{"proc", true},
                    FilesystemTypeCase{"sysfs", true}, FilesystemTypeCase{"cgroup2", true},
                    FilesystemTypeCase{"devtmpfs", true}, FilesystemTypeCase{"vfat", false},
                    FilesystemTypeCase{"msdos", false}, FilesystemTypeCase{"exfat", false},
                    FilesystemTypeCase{"ext4", false}, FilesystemTypeCase{"tmpfs", false},
                    FilesystemTypeCase{"fusefs", false}, FilesystemTypeCase{"", false}),
    [](const auto& info) {
        std::string name = *info.param.type ? info.param.type : "empty";
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

// A size query that records what it was asked and answers from a table; the mount point
// "/hung" does not answer until the test lets it. Shared with the query threads, which may
// outlive the list.
struct ScriptedSizes {
    std::mutex mutex;
    std::vector<std::string> asked;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::once_flag releasedOnce;

    void Release() { std::call_once(releasedOnce, [this] { release.set_value(); }); }

    static MountedVolumeList::SizeQuery Query(const std::shared_ptr<ScriptedSizes>& sizes)
    {
        return [sizes](const std::string& mountPoint) -> std::uint64_t {
            {
                std::lock_guard lock(sizes->mutex);
                sizes->asked.push_back(mountPoint);
            }
            if (mountPoint == "/hung")
                sizes->released.wait();
            return mountPoint == "/media/device" ? DeviceDriveSize : 64 * GiB;
        };
    }
    std::vector<std::string> Asked()
    {
        std::lock_guard lock(mutex);
        return asked;
    }
};

class MountedVolumeSearch : public testing::Test {
protected:
    ~MountedVolumeSearch() override { m_Sizes->Release(); }

    void WriteTable(const std::string& text)
    {
        std::ofstream(m_Table, std::ios::binary) << text;
    }

    TempFolder m_Folder;
    std::filesystem::path m_Table = m_Folder.Path() / "mounts";
    std::shared_ptr<ScriptedSizes> m_Sizes = std::make_shared<ScriptedSizes>();
};

TEST_F(MountedVolumeSearch, NeverAsksNetworkFuseAutomountOrPseudoFilesystems)
{
    WriteTable("server:/x /a/net nfs4 rw 0 0\n"
               "sshfs#h: /a/remote fuse.sshfs rw 0 0\n"
               "systemd-1 /a/auto autofs rw 0 0\n"
               "proc /proc proc rw 0 0\n"
               "/dev/vda / ext4 rw 0 0\n"
               "/dev/sdb /media/device vfat rw 0 0\n"
               "systemd-1 /media/stacked autofs rw 0 0\n"
               "/dev/sdc /media/stacked vfat rw 0 0\n"
               "/dev/sdd /media/covered vfat rw 0 0\n"
               "server:/y /media/covered nfs rw 0 0\n");
    const MountedVolumeList volumes(m_Table, ScriptedSizes::Query(m_Sizes));

    const std::vector<std::wstring> expected{L"/", L"/media/device", L"/media/stacked"};
    EXPECT_EQ(volumes.DriveNames(), expected);
    EXPECT_EQ(FindDeviceDrive(volumes), L"/media/device");
    EXPECT_EQ(m_Sizes->Asked(), (std::vector<std::string>{"/", "/media/device"}));
}

// A filesystem that never answers costs the search one short wait and is then passed over,
// so the drive-copy worker ends (and closing the window can join it) while the query still
// hangs. The search finishing before the filesystem is released shows it.
TEST_F(MountedVolumeSearch, FilesystemThatDoesNotAnswerIsPassedOver)
{
    WriteTable("/dev/vda /hung ext4 rw 0 0\n/dev/sdb /media/device vfat rw 0 0\n");
    const MountedVolumeList volumes(m_Table, ScriptedSizes::Query(m_Sizes), std::chrono::milliseconds(50));

    auto search = std::async(std::launch::async, [&] { return FindDeviceDrive(volumes); });
    const bool ended = search.wait_for(WaitLimit) == std::future_status::ready;
    const std::uint64_t askedAgain = volumes.TotalSize(L"/hung");
    const auto asked = m_Sizes->Asked();
    m_Sizes->Release();

    ASSERT_TRUE(ended) << "the search waited for the filesystem";
    EXPECT_EQ(search.get(), L"/media/device");
    EXPECT_EQ(askedAgain, 0u);
    EXPECT_EQ(asked, (std::vector<std::string>{"/hung", "/media/device"})) << "a hung query is not repeated";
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
