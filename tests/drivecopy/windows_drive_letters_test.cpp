// The machine's own drive letters and the copy onto one, under Windows' calls: the letters and
// their sizes, a drive that never answers its size (a mapped network drive whose server is
// gone), and the quiet error mode the copy asks the drive's volume in.
#include "drivecopy/DeviceDrive.h"
#include "drivecopy/FileCopy.h"
#include "drivecopy/windows/DriveLetterVolumeList.h"
#include "tests/drivecopy/TestFiles.h"
#include "tests/support/PollUntil.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr std::uint64_t GiB = 1024ull * 1024 * 1024;

TEST(DriveLetterVolumeList, AsksTheMachinesDrivesForTheirSize)
{
    const DriveLetterVolumeList volumes;
    const auto names = volumes.DriveNames();
    ASSERT_NE(std::find(names.begin(), names.end(), L"C:"), names.end());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_GT(volumes.TotalSize(L"C:"), DeviceDriveSize);
    EXPECT_EQ(volumes.TotalSize(L"C:"), volumes.TotalSize(L"C:\\"));
    // A letter with no drive behind it counts as 0.
    const DWORD letters = GetLogicalDrives();
    for (int index = 25; index >= 0; --index) {
        if ((letters & (DWORD{1} << index)) == 0) {
            EXPECT_EQ(volumes.TotalSize(std::wstring{static_cast<wchar_t>(L'A' + index), L':'}), 0u);
            break;
        }
    }
}

// A size query that records the roots it was asked for and answers from a script: the first
// drive does not answer until the test lets it, the last one is the device's, every other one
// a large disk. Shared with the query threads, which may outlive the list.
struct ScriptedDrives {
    std::wstring hung;
    std::wstring device;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::wstring> asked;  // guarded by mutex
    bool released = false;  // guarded by mutex

    void Release()
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    std::vector<std::wstring> Asked()
    {
        std::lock_guard lock(mutex);
        return asked;
    }
    static DriveLetterVolumeList::SizeQuery Query(const std::shared_ptr<ScriptedDrives>& drives)
    {
        return [drives](const std::wstring& root) -> std::uint64_t {
            std::unique_lock lock(drives->mutex);
            drives->asked.push_back(root);
            if (root == drives->hung)
                drives->changed.wait(lock, [&] { return drives->released; });
            return root == drives->device ? DeviceDriveSize : 64 * GiB;
        };
    }
};

// A drive that never answers costs the search one short wait and is then passed over, so the
// drive-copy worker goes on (and closing the window can join it) while the query still hangs;
// the hung drive is not asked again meanwhile.
TEST(DriveLetterVolumeList, ADriveThatDoesNotAnswerIsPassedOverAndNotAskedAgainWhileItHangs)
{
    const auto drives = std::make_shared<ScriptedDrives>();
    const DriveLetterVolumeList volumes(ScriptedDrives::Query(drives), std::chrono::milliseconds(100));
    const auto names = volumes.DriveNames();
    ASSERT_GE(names.size(), 2u) << "Wine gives C: and Z: at least";
    drives->hung = names.front() + L"\\";
    drives->device = names.back() + L"\\";

    std::wstring found;
    std::thread search([&] { found = FindDeviceDrive(volumes); });
    const bool ended = PollUntil([&] { return drives->Asked().size() == names.size(); });
    if (!ended)
        drives->Release();  // lets a search that waits for the drive end, so the test can fail
    search.join();
    const std::uint64_t askedAgain = volumes.TotalSize(names.front());
    const auto asked = drives->Asked();
    drives->Release();

    ASSERT_TRUE(ended);
    EXPECT_EQ(found, names.back());
    EXPECT_EQ(askedAgain, 0u);
    std::vector<std::wstring> roots;
    for (const auto& name : names)
        roots.push_back(name + L"\\");
    EXPECT_EQ(asked, roots) << "each drive asked once, the hung one not again";

    // Once it has answered, the drive is asked again.
    ASSERT_TRUE(PollUntil([&] { return volumes.TotalSize(names.front()) == 64 * GiB; }));
}

// The thread's error mode while the copy asks the drive's volume for its size: the size rule
// is called right after that question.
DWORD g_ModeWhileAsked = 0;

bool RecordErrorMode(std::uint64_t)
{
    g_ModeWhileAsked = GetThreadErrorMode();
    return true;
}

TEST(FlushedFileCopy, AsksTheDrivesVolumeWithoutTheSystemsErrorBoxes)
{
    TempFolder root;
    const std::filesystem::path drive = root.Path() / "drive";
    std::filesystem::create_directories(drive);
    const DWORD quiet = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;
    const DWORD before = GetThreadErrorMode();
    ASSERT_NE(before & quiet, quiet) << "the thread is quiet already: the case would show nothing";
    g_ModeWhileAsked = 0;
    const std::vector<std::uint8_t> image(812, 0x5A);

    EXPECT_TRUE(FlushedFileCopy(RecordErrorMode).CopyToDrive(image, Wide(drive), L"1.dat"));

    EXPECT_EQ(g_ModeWhileAsked & quiet, quiet);
    EXPECT_EQ(GetThreadErrorMode(), before);  // the thread's own mode is back
    EXPECT_EQ(ReadFileBytes(drive / "1.dat"), image);
}

}  // namespace
