// The real main window under Wine, driven through Win32 calls from the test thread, with the
// emulated receiver behind the HID seams: start state, device changes, whole updates and
// their failures, the drive copy, the keys, and closing while a worker waits.
#include "tests/win32/WindowFixture.h"

#include "common/StringTable.h"

#include <dbt.h>

#include <fstream>
#include <iterator>

namespace {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(WindowTest, StartsWithTitleInstructionsEmptyBarAndDisabledButton)
{
    OpenWindow();
    const bool chinese = GetUserDefaultUILanguage() == 2052;
    EXPECT_EQ(WindowText(window), L"Orvane Update V1.0");
    EXPECT_EQ(Text(IDC_INSTRUCTIONS), StringById(chinese ? 3016 : 4016));
    EXPECT_EQ(Progress(), 0);
    EXPECT_EQ(SendMessageW(Control(IDC_PROGRESS), PBM_GETRANGE, FALSE, 0), 100);
    EXPECT_EQ(Text(IDC_STATUS_LINE), L"");
    EXPECT_FALSE(ButtonEnabled());
    EXPECT_EQ(Text(IDC_UPDATE_BUTTON), L"USB_Update");
}

// Run by a ctest entry of its own with LANG=zh_CN.UTF-8 and ORVANE_EXPECT_CHINESE=1, where
// Wine reports the UI language 2052; elsewhere it says why it skipped.
TEST_F(WindowTest, ShowsTheChineseTextsWhenTheSystemLanguageIsChinesePrc)
{
    const LANGID language = GetUserDefaultUILanguage();
    if (language != 2052) {
        ASSERT_EQ(GetEnvironmentVariableW(L"ORVANE_EXPECT_CHINESE", nullptr, 0), 0u)
            << "the UI language is " << language << ", not 2052";
        GTEST_SKIP() << "the UI language is " << language << "; run with LANG=zh_CN.UTF-8";
    }
    OpenWindow();
    EXPECT_EQ(WindowText(window), L"Orvane Update V1.0");
    EXPECT_EQ(Text(IDC_INSTRUCTIONS).substr(0, 8), L"1.  \u5C06\u63A5\u6536\u5668");
    EXPECT_EQ(Text(IDC_INSTRUCTIONS), StringById(3016));
    EXPECT_FALSE(ButtonEnabled());
    EXPECT_EQ(Progress(), 0);

    // The texts the update shows come in the same language.
    receiver = bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
    SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
    ASSERT_TRUE(PumpUntil([&] { return Text(IDC_STATUS_LINE) == L"V1.23"; }));
    ASSERT_TRUE(WorkersEnd());
    AnswerChooserWith(WriteImage(PatternBytes(640, 5)));
    ClickUpdate();
    EXPECT_EQ(AnswerPrompt(IDC_PROMPT_CANCEL), L"\u5347\u7EA7\u56FA\u4EF6\u7248\u672C: V2.05");
    std::lock_guard lock(chooserMutex);
    ASSERT_EQ(chooserFilters.size(), 1u);
    EXPECT_EQ(chooserFilters[0], StringById(3024) + L"(*.dat)");
}

TEST_F(WindowTest, ReceiverAttachedEnablesTheButtonAndShowsItsVersion)
{
    OpenWithReceiver();
    EXPECT_TRUE(ButtonEnabled());
    EXPECT_EQ(Text(IDC_STATUS_LINE), L"V1.23");
}

TEST_F(WindowTest, DeviceChangesFollowTheReceiverAndOtherEventsStartNoScan)
{
    OpenWithReceiver();
    receiver->Unplug();
    bus.RemoveInterface(ReceiverPath);
    SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0);
    EXPECT_FALSE(ButtonEnabled());
    EXPECT_EQ(Text(IDC_STATUS_LINE), L"");

    const std::size_t scans = usb.QueryCount();
    SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEQUERYREMOVE, 0);
    EXPECT_EQ(usb.QueryCount(), scans);

    receiver = bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
    SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
    EXPECT_TRUE(ButtonEnabled());
    // The version reported before shows at once; a new query runs.
    EXPECT_EQ(Text(IDC_STATUS_LINE), L"V1.23");
    EXPECT_TRUE(WorkersEnd());
    EXPECT_GE(receiver->VersionQueryCount(), 1u);
}

// The machine's device watcher tells the window of arrivals and removals as well: its events
// reach the same handling on the GUI thread.
TEST_F(WindowTest, TheWatchersEventsFollowTheReceiver)
{
    OpenWindow();
    ASSERT_TRUE(WorkersEnd());
    EXPECT_TRUE(watcher.Started());
    EXPECT_FALSE(ButtonEnabled());

    receiver = bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
    watcher.PostHidArrival();
    ASSERT_TRUE(PumpUntil([&] { return Text(IDC_STATUS_LINE) == L"V1.23"; }));
    EXPECT_TRUE(ButtonEnabled());

    receiver->Unplug();
    bus.RemoveInterface(ReceiverPath);
    watcher.PostHidRemoval();
    ASSERT_TRUE(PumpUntil([&] { return !ButtonEnabled(); }));
    EXPECT_EQ(Text(IDC_STATUS_LINE), L"");
}

TEST_F(WindowTest, WholeUpdateEndsWithTheSuccessMessageAndTheReceiverHoldsThePayload)
{
    OpenWithReceiver();
    const std::vector<std::uint8_t> payload = PatternBytes(5000, 7);
    AnswerChooserWith(WriteImage(payload));
    ClickUpdate();
    EXPECT_EQ(AnswerPrompt(IDC_PROMPT_OK), L"Update firmware version: V2.05");
    const HWND box = WaitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Progress(), 100);  // the bar is full before the message shows
    EXPECT_EQ(AnswerMessageBox(),
              std::make_pair(std::wstring(L"Firmware upgraded successful!"), std::wstring(L"Orvane Update")));
    ASSERT_TRUE(UpdateEnds());
    EXPECT_EQ(Progress(), 0);
    EXPECT_EQ(receiver->Payload(), payload);
    EXPECT_TRUE(receiver->UpdateDone());
    EXPECT_TRUE(ButtonEnabled());
    std::lock_guard lock(chooserMutex);
    ASSERT_EQ(chooserFilters.size(), 1u);
    EXPECT_EQ(chooserFilters[0], L"File type(*.dat)");
}

// Every position the GUI thread puts on the bar (PBM_SETPOS sent to control 119), seen by a
// hook on the GUI thread.
class BarPositions {
public:
    BarPositions(HWND window, HWND bar)
    {
        s_Bar = bar;
        s_Positions.clear();
        m_Hook = SetWindowsHookExW(WH_CALLWNDPROC, Record, nullptr, GetWindowThreadProcessId(window, nullptr));
    }
    ~BarPositions() { UnhookWindowsHookEx(m_Hook); }
    bool Installed() const { return m_Hook != nullptr; }
    static std::vector<int> Seen()
    {
        std::lock_guard lock(s_Mutex);
        return s_Positions;
    }

private:
    static LRESULT CALLBACK Record(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && message->hwnd == s_Bar && message->message == PBM_SETPOS) {
            std::lock_guard lock(s_Mutex);
            s_Positions.push_back(static_cast<int>(message->wParam));
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_Hook = nullptr;
    static inline HWND s_Bar = nullptr;
    static inline std::mutex s_Mutex;
    static inline std::vector<int> s_Positions;
};

TEST_F(WindowTest, BarRisesToFullBeforeTheSuccessMessageAndIsEmptyAfterIt)
{
    OpenWithReceiver();
    BarPositions bar(window, Control(IDC_PROGRESS));
    ASSERT_TRUE(bar.Installed());
    AnswerChooserWith(WriteImage(PatternBytes(20000 + 5, 8)));
    ClickUpdate();
    AnswerPrompt(IDC_PROMPT_OK);
    ASSERT_NE(WaitForMessageBox(), nullptr);
    const std::vector<int> before = BarPositions::Seen();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.back(), 100);
    for (std::size_t i = 1; i < before.size(); ++i) {
        EXPECT_LE(before[i - 1], before[i]) << "position " << i;  // never backwards
        EXPECT_LE(before[i], 100);
    }
    // Only changed positions reach the bar: at most one call per distinct position.
    EXPECT_LE(before.size(), 101u);
    AnswerMessageBox();
    ASSERT_TRUE(UpdateEnds());
    EXPECT_EQ(BarPositions::Seen().back(), 0);
    EXPECT_EQ(Progress(), 0);
}

TEST_F(WindowTest, FailureStatusMidStreamShowsTheFailurePrompt)
{
    OpenWithReceiver();
    receiver->FailAtChunk(20, StatusFailure15);
    AnswerChooserWith(WriteImage(PatternBytes(4096, 3)));
    ClickUpdate();
    EXPECT_EQ(AnswerPrompt(IDC_PROMPT_OK), L"Update firmware version: V2.05");
    EXPECT_EQ(AnswerPrompt(IDC_PROMPT_OK), L"Firmware update failure");
    ASSERT_TRUE(UpdateEnds());
    EXPECT_FALSE(receiver->UpdateDone());
    EXPECT_TRUE(ButtonEnabled());
}

TEST_F(WindowTest, CancelAtTheChooserSendsNothing)
{
    OpenWithReceiver();
    AnswerChooserWith(std::nullopt);
    ClickUpdate();
    ASSERT_TRUE(PumpUntil([&] {
        std::lock_guard lock(chooserMutex);
        return !chooserFilters.empty();
    }));
    // The update worker goes on polling; no record and no chunk goes out, no prompt opens.
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(receiver->FirmwareInfo().has_value());
    EXPECT_EQ(receiver->ChunkCount(), 0u);
    EXPECT_EQ(FindOwnedWindowWithControl(window, IDC_PROMPT_TEXT), nullptr);
}

TEST_F(WindowTest, CancelAtTheConfirmationSendsNoRecord)
{
    OpenWithReceiver();
    AnswerChooserWith(WriteImage(PatternBytes(640, 5)));
    ClickUpdate();
    EXPECT_EQ(AnswerPrompt(IDC_PROMPT_CANCEL), L"Update firmware version: V2.05");
    EXPECT_FALSE(receiver->FirmwareInfo().has_value());
    EXPECT_EQ(receiver->ChunkCount(), 0u);
}

TEST_F(WindowTest, UnplugMidStreamEndsWithTheFailurePrompt)
{
    OpenWithReceiver();
    receiver->UnplugAtChunk(10);
    AnswerChooserWith(WriteImage(PatternBytes(4096, 9)));
    ClickUpdate();
    EXPECT_EQ(AnswerPrompt(IDC_PROMPT_OK), L"Update firmware version: V2.05");
    EXPECT_EQ(AnswerPrompt(IDC_PROMPT_OK), StringById(4027));
    ASSERT_TRUE(UpdateEnds());
}

TEST_F(WindowTest, DriveCopyModelCopiesTheImageOntoTheDrive)
{
    usb.SetDevices({{UsbVendorId, DriveCopyProductIds[0]}});
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return ButtonEnabled(); }));
    const auto image = ImageBuilder().BodyLength(300).Version(205).Payload(PatternBytes(2048, 4)).Bytes();
    AnswerChooserWith(root.Write("drive.dat", image));
    ClickUpdate();
    EXPECT_EQ(AnswerMessageBox().first, L"Firmware upgraded successful!");
    ASSERT_TRUE(WorkersEnd());
    const std::vector<std::uint8_t> staged = ReadFile(programFolder / "1.dat");
    EXPECT_EQ(staged.size(), 300u + 512u);
    EXPECT_EQ(ReadFile(drive / "1.dat"), staged);
}

// Run by the ctest entry win32_tests.RealDriveLetter, which makes a 104 KiB tmpfs drive M:.
TEST_F(WindowTest, DriveCopyLandsByteForByteOnARealDriveLetter)
{
    wchar_t letter[8] = {};
    if (GetEnvironmentVariableW(L"ORVANE_TEST_DRIVE", letter, 8) == 0) {
        wchar_t reason[256] = L"no test drive (run through tests/drivecopy/windows/with-test-drive.sh)";
        GetEnvironmentVariableW(L"ORVANE_TEST_DRIVE_SKIP", reason, 256);
        GTEST_SKIP() << std::filesystem::path(reason).string();
    }
    ULARGE_INTEGER total{};
    ASSERT_TRUE(GetDiskFreeSpaceExW((std::wstring(letter) + L"\\").c_str(), nullptr, &total, nullptr));
    ASSERT_EQ(total.QuadPart, DeviceDriveSize);
    volumeList = &SystemVolumes();
    fileCopy = nullptr;  // bound to the real 104 KiB drive
    usb.SetDevices({{UsbVendorId, DriveCopyProductIds[0]}});
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return ButtonEnabled(); }));
    const auto image = ImageBuilder().BodyLength(4000).Version(205).Payload(PatternBytes(2048, 6)).Bytes();
    AnswerChooserWith(root.Write("drive.dat", image));
    ClickUpdate();
    EXPECT_EQ(AnswerMessageBox().first, L"Firmware upgraded successful!");
    ASSERT_TRUE(WorkersEnd());
    const std::vector<std::uint8_t> staged = ReadFile(programFolder / "1.dat");
    EXPECT_EQ(staged.size(), 4000u + 512u);
    EXPECT_EQ(ReadFile(std::filesystem::path(std::wstring(letter) + L"\\1.dat")), staged);
}

TEST_F(WindowTest, TheSystemsFileChooserShowsTheImageFilter)
{
    receiver = bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
    OpenWindow(/*useRealChooser=*/true);
    ASSERT_TRUE(PumpUntil([&] { return Text(IDC_STATUS_LINE) == L"V1.23"; }));
    ASSERT_TRUE(WorkersEnd());
    ClickUpdate();
    // The open-file dialog's file-type box (control cmb1).
    constexpr int FileTypeBox = 0x470;
    HWND chooser = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (chooser = FindOwnedWindowWithControl(window, FileTypeBox)) != nullptr; }));
    EXPECT_EQ(WindowText(GetDlgItem(chooser, FileTypeBox)), L"File type(*.dat)");
    PostMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(chooser); }));
    EXPECT_FALSE(receiver->FirmwareInfo().has_value());
}

TEST_F(WindowTest, DialogKeysAreIgnoredAndTheWindowStays)
{
    OpenWindow();
    for (const WPARAM key : {VK_RETURN, VK_ESCAPE, VK_TAB, VK_LEFT, VK_DOWN, VK_F1})
        PostMessageW(window, WM_KEYDOWN, key, 0);
    PostMessageW(window, WM_NULL, 0, 0);
    // Give the GUI thread the messages, then check the window is still there.
    SendMessageW(window, WM_NULL, 0, 0);
    PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(guiEnded);
    // The close box (the system menu's close) ends it.
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(PumpUntil([&] { return guiEnded.load(); }));
}

TEST_F(WindowTest, ClosingWhileThePromptIsOpenEndsEveryWorker)
{
    OpenWithReceiver();
    AnswerChooserWith(WriteImage(PatternBytes(640, 5)));
    ClickUpdate();
    ASSERT_NE(WaitForPrompt(), nullptr);
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return guiEnded.load(); }, std::chrono::seconds(30)));
    EXPECT_FALSE(dialog->App().WorkersRunning());
    EXPECT_FALSE(receiver->FirmwareInfo().has_value());
}

TEST_F(WindowTest, ClosingWhileAWorkerReadsEndsEveryWorker)
{
    receiver = bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
    receiver->SetSilent(true);  // the version worker reads and polls without end
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return receiver->PollCount() > 0; }));
    EXPECT_TRUE(dialog->App().WorkersRunning());
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return guiEnded.load(); }, std::chrono::seconds(30)));
    EXPECT_FALSE(dialog->App().WorkersRunning());
}

TEST_F(WindowTest, ClosingWhileTheSystemsFileChooserIsOpenEndsEveryWorker)
{
    receiver = bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
    OpenWindow(/*useRealChooser=*/true);
    ASSERT_TRUE(PumpUntil([&] { return Text(IDC_STATUS_LINE) == L"V1.23"; }));
    ASSERT_TRUE(WorkersEnd());
    ClickUpdate();
    constexpr int FileTypeBox = 0x470;
    ASSERT_TRUE(PumpUntil([&] { return FindOwnedWindowWithControl(window, FileTypeBox) != nullptr; }));
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return guiEnded.load(); }, std::chrono::seconds(30)));
    EXPECT_FALSE(dialog->App().WorkersRunning());
}

TEST_F(WindowTest, ClosingWhileTheSuccessMessageIsOpenEndsEveryWorker)
{
    OpenWithReceiver();
    AnswerChooserWith(WriteImage(PatternBytes(320, 2)));
    ClickUpdate();
    AnswerPrompt(IDC_PROMPT_OK);
    ASSERT_NE(WaitForMessageBox(), nullptr);
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return guiEnded.load(); }, std::chrono::seconds(30)));
    EXPECT_FALSE(dialog->App().WorkersRunning());
}

namespace {

// The window's answer to the system's question whether the session may end.
LRESULT SessionMayEnd(HWND window)
{
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 30'000, &answer) == 0)
        return -1;
    return static_cast<LRESULT>(answer);
}

// Logoff and shutdown as Windows asks the window: refused while an update runs (with the reason
// named through ShutdownBlockReasonCreate, which Wine does not show), allowed before and after;
// a session that ends all the same stops the update and ends every worker before the window goes.
TEST_F(WindowTest, TheSessionWaitsForAnUpdateAndItsEndStopsTheUpdateCleanly)
{
    OpenWithReceiver();
    EXPECT_EQ(SessionMayEnd(window), TRUE);
    AnswerChooserWith(WriteImage(PatternBytes(5000, 7)));
    receiver->PauseAtChunk(5);
    ClickUpdate();
    EXPECT_EQ(AnswerPrompt(IDC_PROMPT_OK), L"Update firmware version: V2.05");
    ASSERT_TRUE(PumpUntil([&] { return receiver->ChunkCount() >= 5; }));
    EXPECT_EQ(SessionMayEnd(window), FALSE);

    DWORD_PTR ignored = 0;
    ASSERT_NE(SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 30'000, &ignored), 0);
    // By the time the window has answered, the update has stopped and every worker has ended.
    EXPECT_FALSE(dialog->App().WorkersRunning());
    ASSERT_TRUE(dialog->App().LastOutcome());
    EXPECT_EQ(*dialog->App().LastOutcome(), UpdateOutcome{UpdateEnding::Stopped});
    EXPECT_FALSE(receiver->UpdateDone());
    ASSERT_TRUE(PumpUntil([&] { return guiEnded.load(); }, std::chrono::seconds(30)));
}

TEST_F(WindowTest, AfterAnUpdateTheSessionMayEndAgain)
{
    OpenWithReceiver();
    AnswerChooserWith(WriteImage(PatternBytes(1000, 7)));
    ClickUpdate();
    EXPECT_EQ(AnswerPrompt(IDC_PROMPT_OK), L"Update firmware version: V2.05");
    ASSERT_NE(WaitForMessageBox(), nullptr);
    // The outcome is known while the success message waits for the user.
    EXPECT_EQ(SessionMayEnd(window), TRUE);
    AnswerMessageBox();
    ASSERT_TRUE(UpdateEnds());
    EXPECT_EQ(SessionMayEnd(window), TRUE);
}

}  // namespace
