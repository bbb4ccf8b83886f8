// The drives of a Linux system: the mount table, decoded, the filesystem types the search
// never asks, a size query that hangs, and the machine's own filesystems.
#include "drivecopy/DeviceDrive.h"
#include "drivecopy/linux/MountedVolumeList.h"
#include "tests/support/PollUntil.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>

namespace {

constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

// The table is written out of order and with /a mounted twice, so the list has to sort and drop
// duplicates itself.
TEST(MountedVolumeList, ListsMountPointsOncePathOrderedAndDecoded)
{
    TempFolder folder;
    const auto table = folder.Path() / "mounts";
    {
        // The inner block ends the stream's life, which flushes and closes the file before the
        // list below reads it.
        std::ofstream out(table, std::ios::binary);
        // The doubled backslashes put a single one in the file, so the table holds the octal
        // escapes \040 (blank), \011 (tab) and \134 (backslash). The name with byte 0xff is split
        // into two literals because b, a and d are hex digits and would be read as part of \xff.
        // The 10000-character option makes one line far longer than a usual line buffer, and its
        // mount point must still come out whole.
        out << "/dev/sdb1 /b vfat rw 0 0\n"
            << "/dev/sdc1 /a\\040b vfat rw 0 0\n"
            << "/dev/vda / ext4 rw 0 0\n"
            << "tmpfs /a tmpfs rw 0 0\n"
            << "tmpfs /a tmpfs rw,size=4k 0 0\n"
            << "tmpfs /tab\\011x tmpfs rw 0 0\n"
            << "tmpfs /back\\134slash tmpfs rw 0 0\n"
            << "tmpfs /\xff"
               "bad tmpfs rw 0 0\n"
            << "overlay /long overlay rw,lowerdir=" << std::string(10000, 'x') << " 0 0\n"
            << "tmpfs /trailing\\04 tmpfs rw 0 0\n";
    }

    const MountedVolumeList volumes(table);

    // A mount point whose name is no UTF-8 keeps its byte (U+DC00 + byte), so that it can be asked.
    const std::wstring noUtf8 = std::wstring(L"/") + static_cast<wchar_t>(0xDCFF) + L"bad";
    // Sorted by character value: the blank in "/a b" puts it after "/a" and before "/b", and
    // 0xDCFF puts the undecodable name last. The escape cut to two digits stays as text.
    const std::vector<std::wstring> expected{L"/",     L"/a",      L"/a b",          L"/b", L"/back\\slash",
                                             L"/long", L"/tab\tx", L"/trailing\\04", noUtf8};
    EXPECT_EQ(volumes.DriveNames(), expected);
}

struct MountTableCase {
    const char* name;
    std::string table;
    std::vector<MountEntry> entries;
};

class MountTableParse : public testing::TestWithParam<MountTableCase> {};

// Parsing does not filter: the nfs4 line comes back as an entry, although that type is skipped
// later when drives are listed.
TEST_P(MountTableParse, GivesMountPointAndTypeOfEachLine)
{
    EXPECT_EQ(ParseMountTable(GetParam().table), GetParam().entries);
}

// A line needs at least three fields, so "only /two" is dropped for having no type. Escapes are
// decoded in the type as well as in the mount point. An escape takes exactly three octal digits,
// so \04 at the end and \489, with its 8 and 9, stay unchanged.
INSTANTIATE_TEST_SUITE_P(
    Tables, MountTableParse,
    testing::Values(MountTableCase{"Plain", "/dev/sdb1 /media/x vfat rw 0 0\n", {{"/media/x", "vfat"}}},
                    MountTableCase{
                        "EscapedBlankAndTabs", "a /a\\040b\\011c fuse.my\\040fs rw 0 0", {{"/a b\tc", "fuse.my fs"}}},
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

// A bare "fuse" prefix is not enough to skip a type: "fuse", "fuseblk" and "fuse.sshfs" are
// skipped, but "fusefs" is asked. An empty type is asked too.
TEST_P(FilesystemTypes, NetworkFuseAutomountAndPseudoAreNeverAsked)
{
    EXPECT_EQ(IsSkippedFilesystemType(GetParam().type), GetParam().skipped) << GetParam().type;
}

INSTANTIATE_TEST_SUITE_P(Types, FilesystemTypes,
                         testing::Values(FilesystemTypeCase{"nfs", true}, FilesystemTypeCase{"nfs4", true},
                                         FilesystemTypeCase{"cifs", true}, FilesystemTypeCase{"smb3", true},
                                         FilesystemTypeCase{"9p", true}, FilesystemTypeCase{"fuse", true},
                                         FilesystemTypeCase{"fuseblk", true}, FilesystemTypeCase{"fuse.sshfs", true},
                                         FilesystemTypeCase{"autofs", true}, FilesystemTypeCase{"proc", true},
                                         FilesystemTypeCase{"sysfs", true}, FilesystemTypeCase{"cgroup2", true},
                                         FilesystemTypeCase{"devtmpfs", true}, FilesystemTypeCase{"vfat", false},
                                         FilesystemTypeCase{"msdos", false}, FilesystemTypeCase{"exfat", false},
                                         FilesystemTypeCase{"ext4", false}, FilesystemTypeCase{"tmpfs", false},
                                         FilesystemTypeCase{"fusefs", false}, FilesystemTypeCase{"", false}),
                         [](const auto& info) {
                             // Test names may not be empty or contain a dot, so the empty type
                             // gets a word of its own and "fuse.sshfs" becomes "fuse_sshfs".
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
    // Must stay below the promise, since members are initialised in declaration order and this one
    // takes its future from it. It is shared because several query threads may wait on it.
    std::shared_future<void> released = release.get_future().share();
    std::once_flag releasedOnce;

    void Release()
    {
        // A test may release early and the fixture's destructor releases again; a second set_value
        // on the same promise would throw.
        std::call_once(releasedOnce, [this] { release.set_value(); });
    }

    static MountedVolumeList::SizeQuery Query(const std::shared_ptr<ScriptedSizes>& sizes)
    {
        // The query holds its own shared_ptr, so the mutex and the promise outlive the fixture for
        // a thread that is still inside the call.
        return [sizes](const std::string& mountPoint) -> std::uint64_t {
            {
                // The lock ends with this block, before the wait below. Held across the wait, it
                // would block Asked(), which a test calls while "/hung" is still hanging, and the
                // release would never come.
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
    // Lets a hanging query thread end even when a test stops early at a failed assertion.
    ~MountedVolumeSearch() override { m_Sizes->Release(); }

    // The temporary stream is closed at the end of the statement, so the table is complete when a
    // list is built from it.
    void WriteTable(const std::string& text) { std::ofstream(m_Table, std::ios::binary) << text; }

    TempFolder m_Folder;
    std::filesystem::path m_Table = m_Folder.Path() / "mounts";
    std::shared_ptr<ScriptedSizes> m_Sizes = std::make_shared<ScriptedSizes>();
};

TEST_F(MountedVolumeSearch, NeverAsksNetworkFuseAutomountOrPseudoFilesystems)
{
    // The last line for a mount point decides, as the later mount lies on top: /media/stacked ends
    // as vfat and is listed, /media/covered ends as nfs and is not.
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
    // /media/stacked is listed but not asked, because the search stops at /media/device before it.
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
    // Asked while the first query still hangs: the answer has to be 0, which never qualifies as
    // the device, without starting a second query.
    const std::uint64_t askedAgain = volumes.TotalSize(L"/hung");
    const auto asked = m_Sizes->Asked();
    // Has to come before the assertions. If the search were still waiting, a failed ASSERT would
    // return and the destructor of the async future would block on it, before the fixture's
    // destructor could release the query.
    m_Sizes->Release();

    ASSERT_TRUE(ended) << "the search waited for the filesystem";
    EXPECT_EQ(search.get(), L"/media/device");
    EXPECT_EQ(askedAgain, 0u);
    EXPECT_EQ(asked, (std::vector<std::string>{"/hung", "/media/device"})) << "a hung query is not repeated";
}

// Runs against the real mount table and the real size query, so it checks just what holds on any
// machine: the root is listed and has a size.
TEST(MountedVolumeList, AsksTheMachinesFilesystemsForTheirSize)
{
    const MountedVolumeList volumes;

    const auto names = volumes.DriveNames();
    EXPECT_NE(std::find(names.begin(), names.end(), L"/"), names.end());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Finds equal neighbours, which proves there are no duplicates because the list was shown to
    // be sorted.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_GT(volumes.TotalSize(L"/"), 0u);
    EXPECT_EQ(volumes.TotalSize(L"/no such mount point of the drive copy"), 0u);
}

}  // namespace
