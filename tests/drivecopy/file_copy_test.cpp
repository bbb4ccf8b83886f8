// The flushed copy onto the drive, on real files: what it writes, what it refuses, and what
// it leaves when it fails. The drive is a plain folder here, so any filesystem size passes
// unless a case says otherwise (the real 104 KiB drive is in real_drive_test.cpp).
#include "drivecopy/FileCopy.h"
#include "tests/drivecopy/TestFiles.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cstddef>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

bool AnySize(std::uint64_t)
{
    return true;
}

class FileCopyTest : public testing::Test {
protected:
    FileCopyTest() { fs::create_directories(m_Drive); }

    bool Copy(const FlushedFileCopy& copier) { return copier.CopyToDrive(m_Image, Wide(m_Drive), L"1.dat"); }
    bool Copy() { return Copy(m_Copier); }

    fs::path DriveFile() const { return m_Drive / "1.dat"; }

    TempFolder m_Root;
    fs::path m_Drive = m_Root.Path() / "drive";
    std::vector<std::uint8_t> m_Image = PatternBytes(896, 3);
    const FlushedFileCopy m_Copier{AnySize};
};

TEST_F(FileCopyTest, WritesANewFileAndReplacesALongerOne)
{
    ASSERT_TRUE(Copy());
    EXPECT_EQ(ReadFileBytes(DriveFile()), m_Image);

    WriteFileBytes(DriveFile(), std::vector<std::uint8_t>(70000, 0xDD));
    ASSERT_TRUE(Copy());
    EXPECT_EQ(ReadFileBytes(DriveFile()), m_Image);
}

// A drive unmounted after the search leaves its bare folder on the host's disk: that folder's
// filesystem is not the device's size, so nothing is written there at all.
TEST_F(FileCopyTest, FolderOnAFilesystemOfAnotherSizeGetsNothing)
{
    const FlushedFileCopy deviceRule;  // the 104 KiB rule; the temporary folder is far larger

    EXPECT_FALSE(Copy(deviceRule));

    EXPECT_TRUE(fs::is_empty(m_Drive));
}

TEST_F(FileCopyTest, MissingDriveFolderFails)
{
    fs::remove_all(m_Drive);

    EXPECT_FALSE(Copy());
    EXPECT_FALSE(fs::exists(m_Drive));
}

// What stands on the drive under the name when the copy starts; the copy must refuse it
// without blocking and leave it, and whatever it points to, exactly as it was.
struct ForeignEntryCase {
    const char* name;
    void (*place)(const fs::path& entry, const fs::path& outside);
    bool (*unchanged)(const fs::path& entry, const fs::path& outside);
};

const std::vector<std::uint8_t> OutsideBytes(300, 0x5A);

class ForeignEntry : public FileCopyTest, public testing::WithParamInterface<ForeignEntryCase> {
protected:
    fs::path m_Outside = m_Root.Path() / "outside.bin";
};

TEST_P(ForeignEntry, IsRefusedAndLeftAsItWas)
{
    WriteFileBytes(m_Outside, OutsideBytes);
    GetParam().place(DriveFile(), m_Outside);

    EXPECT_FALSE(Copy());

    EXPECT_TRUE(GetParam().unchanged(DriveFile(), m_Outside));
    EXPECT_EQ(ReadFileBytes(m_Outside), OutsideBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ForeignEntry,
    testing::Values(
#ifndef _WIN32
        // Links and FIFOs need rights or do not exist on Windows; the Windows copy opens a
        // reparse point itself and refuses it.
        ForeignEntryCase{"LinkToAFileOutsideTheDrive",
                         [](const fs::path& e, const fs::path& o) { fs::create_symlink(o, e); },
                         [](const fs::path& e, const fs::path& o) { return fs::read_symlink(e) == o; }},
        ForeignEntryCase{"LinkToNowhere",
                         [](const fs::path& e, const fs::path& o) { fs::create_symlink(o.string() + ".none", e); },
                         [](const fs::path& e, const fs::path& o) {
                             return fs::is_symlink(e) && !fs::exists(o.string() + ".none");
                         }},
        ForeignEntryCase{"Fifo", [](const fs::path& e, const fs::path&) { ASSERT_EQ(mkfifo(e.c_str(), 0644), 0); },
                         [](const fs::path& e, const fs::path&) { return fs::is_fifo(e); }},
#endif
        ForeignEntryCase{"EmptyFolder", [](const fs::path& e, const fs::path&) { fs::create_directory(e); },
                         [](const fs::path& e, const fs::path&) { return fs::is_directory(e) && fs::is_empty(e); }}),
    [](const auto& info) { return std::string(info.param.name); });

// An earlier image that the tool may not open for writing: the failed copy leaves it alone.
// Root may open anything, so as root the copy runs as the unprivileged user "nobody" in a
// folder that user may write to (where it could delete the file, but must not).
TEST_F(FileCopyTest, EarlierFileThatCannotBeOpenedIsLeftAsItWas)
{
    const std::vector<std::uint8_t> earlier(700, 0xEE);
    WriteFileBytes(DriveFile(), earlier);
#ifdef _WIN32
    const bool asRoot = false;  // a read-only file cannot be opened for writing by anyone
#else
    const bool asRoot = geteuid() == 0;
#endif
    fs::permissions(m_Root.Path(), fs::perms::all, fs::perm_options::add);
    fs::permissions(m_Drive, fs::perms::all, fs::perm_options::add);
    if (!asRoot)
        fs::permissions(DriveFile(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

#ifdef _WIN32
    // Wine keeps the read-only mark as the file's Unix rights, which root passes by.
    if (std::ofstream(DriveFile(), std::ios::binary | std::ios::app))
        GTEST_SKIP() << "this user may write a read-only file here (Wine run as root)";
#endif

    bool copied = true;
#ifndef _WIN32
    if (asRoot) {
        constexpr uid_t Nobody = 65534;
        ASSERT_EQ(seteuid(Nobody), 0) << std::strerror(errno);
        copied = Copy();
        ASSERT_EQ(seteuid(0), 0) << std::strerror(errno);
    } else
#endif
    {
        copied = Copy();
    }

    EXPECT_FALSE(copied);
    EXPECT_EQ(ReadFileBytes(DriveFile()), earlier);
}

#ifdef __linux__
// The flush and the read-back are what make a copy trustworthy, and on a healthy disk neither
// fails. Here one kind of system call fails with EIO, as a dying drive makes it fail: the copy
// runs in a child process under a seccomp filter, so the shipped code runs as it is, without a
// seam of its own for the test. The copy must report failure and leave no image behind.
struct IoErrorCase {
    const char* name;
    long systemCall;
};

void PrintTo(const IoErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

#if defined(__x86_64__)
constexpr std::uint32_t ThisArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t ThisArchitecture = AUDIT_ARCH_AARCH64;
#else
constexpr std::uint32_t ThisArchitecture = 0;
#endif

// Makes every later call of systemCall in this process fail with EIO; false where a filter
// cannot be installed.
bool FailWithEio(long systemCall)
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ThisArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(systemCall), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ThisArchitecture != 0 && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
           && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

class FailingSystemCall : public FileCopyTest, public testing::WithParamInterface<IoErrorCase> {};

TEST_P(FailingSystemCall, FailsTheCopyAndLeavesNoImage)
{
    constexpr int Refused = 0;
    constexpr int Copied = 1;
    constexpr int NoFilter = 2;
    const pid_t child = fork();
    ASSERT_NE(child, -1) << std::strerror(errno);
    if (child == 0) {
        if (!FailWithEio(GetParam().systemCall))
            _exit(NoFilter);
        _exit(Copy() ? Copied : Refused);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child) << std::strerror(errno);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == NoFilter)
        GTEST_SKIP() << "no seccomp filter may be installed here";

    EXPECT_EQ(WEXITSTATUS(status), Refused) << "the copy reported success";
    EXPECT_FALSE(fs::exists(DriveFile()));
}

INSTANTIATE_TEST_SUITE_P(IoErrors, FailingSystemCall,
                         testing::Values(IoErrorCase{"Flush", SYS_fsync}, IoErrorCase{"ReadBack", SYS_pread64}),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

}  // namespace
