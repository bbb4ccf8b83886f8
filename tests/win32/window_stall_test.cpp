// The real main window under Wine when the machine stops answering: a drive that never
// answers its size and a receiver that never takes a report. The drive copy and the workers
// go on past them, and closing the window still ends.
#include "tests/win32/WindowFixture.h"

#include "common/StringTable.h"
#include "drivecopy/windows/DriveLetterVolumeList.h"
#include "tests/support/windows/PipeHidBus.h"

#include <algorithm>
#include <condition_variable>

namespace {

// The drives' size queries: each root named in hung does not answer until released; the
// device's root answers 104 KiB, every other root a large disk. Shared with the query threads.
struct StalledDrives {
    std::vector<std::wstring> hung;
    std::wstring device;
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t waiting = 0;  // queries inside the hang; guarded by mutex
    bool released = false;  // guarded by mutex

    void Release()
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    std::size_t Waiting()
    {
        std::lock_guard lock(mutex);
        return waiting;
    }
    static DriveLetterVolumeList::SizeQuery Query(const std::shared_ptr<StalledDrives>& drives)
    {
        return [drives](const std::wstring& root) -> std::uint64_t {
            std::unique_lock lock(drives->mutex);
            if (std::find(drives->hung.begin(), drives->hung.end(), root) != drives->hung.end()) {
                ++drives->waiting;
                drives->changed.wait(lock, [&] { return drives->released; });
                --drives->waiting;
            }
            return root == drives->device ? DeviceDriveSize : 64ull * 1024 * 1024 * 1024;
        };
    }
};

// The copy onto the device's drive, recorded instead of written: the drive letters are the
// machine's own.
class RecordedCopy : public IFileCopy {
public:
    bool CopyToDrive(std::span<const std::uint8_t> image, const std::wstring& drive,
                     const std::wstring& name) const override
    {
        std::lock_guard lock(m_Mutex);
        m_Copies.push_back({drive, name, std::vector<std::uint8_t>(image.begin(), image.end())});
        return true;
    }
    struct Copy {
        std::wstring drive;
        std::wstring name;
        std::vector<std::uint8_t> image;
    };
    std::vector<Copy> Copies() const
    {
        std::lock_guard lock(m_Mutex);
        return m_Copies;
    }

private:
    mutable std::mutex m_Mutex;
    mutable std::vector<Copy> m_Copies;
};

class StalledMachineTest : public WindowTest {
protected:
    // Whatever a failed case left hanging is let go first, so closing the window can end.
    void TearDown() override
    {
        drives->Release();
        if (stalled)
            stalled->Disconnect();
        WindowTest::TearDown();
    }

    // The machine's own drive letters, each asked through the given script.
    void UseDriveLetters(std::chrono::milliseconds answerLimit)
    {
        letters = std::make_unique<DriveLetterVolumeList>(StalledDrives::Query(drives), answerLimit);
        volumeList = letters.get();
        fileCopy = &recorded;
        names = letters->DriveNames();
    }

    std::shared_ptr<StalledDrives> drives = std::make_shared<StalledDrives>();
    std::unique_ptr<DriveLetterVolumeList> letters;
    std::vector<std::wstring> names;
    RecordedCopy recorded;
    std::unique_ptr<PipeHidBus> stalled;  // outlives the window, which goes in TearDown
};

}  // namespace

// The first drive letter never answers: the drive copy passes it after the answer limit, lands
// on the device's drive behind it, and the second run does not wait on the hung drive again.
TEST_F(StalledMachineTest, DriveCopyPassesADriveThatNeverAnswersAndClosingEnds)
{
    UseDriveLetters(std::chrono::milliseconds(300));
    ASSERT_GE(names.size(), 2u) << "Wine gives C: and Z: at least";
    drives->hung = {names.front() + L"\\"};
    drives->device = names.back() + L"\\";
    usb.SetDevices({{UsbVendorId, DriveCopyProductIds[0]}});
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return ButtonEnabled(); }));

    const auto image = ImageBuilder().BodyLength(300).Version(205).Payload(PatternBytes(2048, 4)).Bytes();
    const auto imageFile = root.Write("drive.dat", image);
    for (int run = 0; run < 2; ++run) {
        AnswerChooserWith(imageFile);
        ClickUpdate();
        EXPECT_EQ(AnswerMessageBox().first, L"Firmware upgraded successful!") << "run " << run;
        ASSERT_TRUE(WorkersEnd());
    }
    EXPECT_EQ(drives->Waiting(), 1u) << "the hung drive was asked once";
    const auto copies = recorded.Copies();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].drive, names.back());
    EXPECT_EQ(copies[0].image, std::vector<std::uint8_t>(image.begin(), image.begin() + 300 + 512));

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return guiEnded.load(); }, std::chrono::seconds(30)));
}

// Closing while the drive copy waits on a drive that never answers: the wait has its limit, the
// worker ends, and the window goes, although the query is still hanging.
TEST_F(StalledMachineTest, ClosingWhileTheDriveCopyAsksADriveThatNeverAnswersEnds)
{
    UseDriveLetters(std::chrono::milliseconds(1000));
    for (const auto& name : names)
        drives->hung.push_back(name + L"\\");
    usb.SetDevices({{UsbVendorId, DriveCopyProductIds[0]}});
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return ButtonEnabled(); }));
    AnswerChooserWith(root.Write("drive.dat", ImageBuilder().BodyLength(300).Payload(PatternBytes(64)).Bytes()));
    ClickUpdate();
    ASSERT_TRUE(PumpUntil([&] { return drives->Waiting() == 1; }));

    PostMessageW(window, WM_CLOSE, 0, 0);
    const bool ended = PumpUntil([&] { return guiEnded.load(); }, std::chrono::seconds(60));
    if (!ended)
        drives->Release();  // lets the worker end, so the test fails instead of hanging
    EXPECT_TRUE(ended) << "closing waited on the drive";
    EXPECT_EQ(drives->Waiting(), names.size()) << "every drive still hangs";
    EXPECT_TRUE(recorded.Copies().empty());
}

// The receiver stops taking reports: the version worker's writes wait on it, each at most its
// limit. Closing the window still ends every worker.
TEST_F(StalledMachineTest, ClosingWhileAWriteNeverCompletesEndsEveryWorker)
{
    stalled = std::make_unique<PipeHidBus>();
    hidBus = stalled.get();
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return stalled->WritesStarted() >= 2; }));
    EXPECT_TRUE(dialog->App().WorkersRunning());

    PostMessageW(window, WM_CLOSE, 0, 0);
    const bool ended = PumpUntil([&] { return guiEnded.load(); }, std::chrono::seconds(30));
    if (!ended)
        stalled->Disconnect();  // lets the write end, so the test fails instead of hanging
    EXPECT_TRUE(ended) << "closing waited on the write";
    EXPECT_FALSE(dialog->App().WorkersRunning());
}
