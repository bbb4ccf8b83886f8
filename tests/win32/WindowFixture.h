#pragma once
// The real main window on its own GUI thread, on emulated seams: the emulated receiver behind
// the HID bus, a fake USB list, a temporary folder as the 104 KiB drive, the chooser answered
// from a script. The test thread drives it only through Win32 calls: it finds the window by
// its title, reads the controls, presses buttons with BM_CLICK and answers the prompts and
// message boxes by finding them.
#include "device/UsbIds.h"
#include "drivecopy/DeviceDrive.h"
#include "tests/support/EmulatedHidBus.h"
#include "tests/support/FakeDeviceWatcher.h"
#include "tests/support/FakeUsbDeviceList.h"
#include "tests/support/FakeVolumeList.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/ReceiverChannel.h"
#include "tests/support/TempFolder.h"
#include "tests/win32/WindowFinder.h"
#include "win32/ResourceIds.h"
#include "win32/UpdateDlg.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The message box's text control and its OK button.
constexpr int MessageBoxTextId = 0xFFFF;

class WindowTest : public testing::Test {
protected:
    WindowTest()
        : volumes({{drive.wstring(), DeviceDriveSize}})
    {
        std::filesystem::create_directories(programFolder);
        std::filesystem::create_directories(drive);
    }

    void TearDown() override
    {
        if (gui.joinable()) {
            PostMessageW(window, WM_CLOSE, 0, 0);
            EXPECT_TRUE(PumpUntil([&] { return guiEnded.load(); }, std::chrono::seconds(30)));
            gui.join();
        }
        dialog.reset();
        // The window's device went with it: no handle of the receiver is left open.
        EXPECT_EQ(bus.OpenHandleCount(), 0u);
    }

    // Opens the main window on the seams as they are now; useRealChooser leaves the system's
    // file chooser in place.
    void OpenWindow(bool useRealChooser = false)
    {
        // Made here, run on the GUI thread: the test reads the application's state through it.
        dialog = std::make_unique<CUpdateDlg>(
            AppSeams{*hidBus, usb, &watcher, *volumeList, {programFolder}, fileCopy, deviceTable, tablePlaces});
        gui = std::thread([this, useRealChooser] {
            if (!useRealChooser)
                dialog->SetFileChooser(
                    [this](const std::wstring& filter, const std::wstring&, const std::wstring&, const std::wstring&) {
                        std::lock_guard lock(chooserMutex);
                        chooserFilters.push_back(filter);
                        if (chooserAnswers.empty())
                            return std::optional<std::wstring>();
                        auto answer = chooserAnswers.front();
                        chooserAnswers.pop_front();
                        return answer;
                    });
            dialog->DoModal();
            guiEnded = true;
        });
        ASSERT_TRUE(PumpUntil([&] { return (window = FindOwnDialog(Title())) != nullptr; }));
        // The title is set before the window's first device check: a message sent now is taken
        // once WM_INITDIALOG, and with it that check and the watcher's start, is over.
        ASSERT_NE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 30'000, nullptr), 0);
    }

    void OpenWithReceiver()
    {
        receiver = bus.AddReceiver(ReceiverPath, UsbVendorId, ReceiverProductId);
        OpenWindow();
        ASSERT_TRUE(PumpUntil([&] { return Text(IDC_STATUS_LINE) == L"V1.23"; }));
        ASSERT_TRUE(WorkersEnd());
    }

    static std::wstring Title() { return CUpdateDlg::LoadText(23) + L" V1.0"; }

    HWND Control(int id) const { return GetDlgItem(window, id); }
    std::wstring Text(int id) const { return WindowText(Control(id)); }
    bool ButtonEnabled() const { return IsWindowEnabled(Control(IDC_UPDATE_BUTTON)) != FALSE; }
    int Progress() const { return static_cast<int>(SendMessageW(Control(IDC_PROGRESS), PBM_GETPOS, 0, 0)); }
    void ClickUpdate() { PostMessageW(Control(IDC_UPDATE_BUTTON), BM_CLICK, 0, 0); }

    bool WorkersEnd()
    {
        return PumpUntil([&] { return dialog != nullptr && !dialog->App().WorkersRunning(); });
    }
    bool UpdateEnds()
    {
        return PumpUntil([&] { return !dialog->App().UpdateRunning(); }) && WorkersEnd();
    }

    // The prompt once it is open (null after the limit).
    HWND WaitForPrompt()
    {
        HWND prompt = nullptr;
        PumpUntil([&] { return (prompt = FindOwnedWindowWithControl(window, IDC_PROMPT_TEXT)) != nullptr; });
        return prompt;
    }
    // The standard message box once it is open (null after the limit).
    HWND WaitForMessageBox()
    {
        HWND box = nullptr;
        PumpUntil([&] {
            box = FindOwnedWindowWithControl(window, MessageBoxTextId);
            return box != nullptr && FindOwnedWindowWithControl(window, IDC_PROMPT_TEXT) == nullptr;
        });
        return box;
    }
    // Answers the open prompt with its button (124 OK, 127 Cancel); the prompt's text.
    std::wstring AnswerPrompt(int button)
    {
        const HWND prompt = WaitForPrompt();
        if (prompt == nullptr)
            return L"<no prompt>";
        const std::wstring text = WindowText(GetDlgItem(prompt, IDC_PROMPT_TEXT));
        PostMessageW(GetDlgItem(prompt, button), BM_CLICK, 0, 0);
        PumpUntil([&] { return !IsWindow(prompt); });
        return text;
    }
    // Answers the open message box with OK; its text and caption.
    std::pair<std::wstring, std::wstring> AnswerMessageBox()
    {
        const HWND box = WaitForMessageBox();
        if (box == nullptr)
            return {L"<no message box>", L""};
        auto seen = std::make_pair(WindowText(GetDlgItem(box, MessageBoxTextId)), WindowText(box));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        PumpUntil([&] { return !IsWindow(box); });
        return seen;
    }

    void AnswerChooserWith(std::optional<std::filesystem::path> file)
    {
        std::lock_guard lock(chooserMutex);
        chooserAnswers.push_back(file ? std::optional<std::wstring>(file->wstring()) : std::nullopt);
    }

    std::filesystem::path WriteImage(const std::vector<std::uint8_t>& payload)
    {
        return root.Write("firmware.dat", ImageBuilder().Version(205).Payload(payload).Bytes());
    }

    EmulatedHidBus bus;
    IHidBus* hidBus = &bus;  // the HID bus the window uses
    FakeUsbDeviceList usb;
    FakeDeviceWatcher watcher;
    TempFolder root;
    const std::filesystem::path programFolder = root.Path() / "program";
    const std::filesystem::path drive = root.Path() / "drive";
    FakeVolumeList volumes;
    const IVolumeList* volumeList = &volumes;  // the drives the window searches
    // The fake drive is a folder of the machine's own disk: its copy takes any size.
    const FlushedFileCopy anySizeCopy{[](std::uint64_t) { return true; }};
    const IFileCopy* fileCopy = &anySizeCopy;
    std::shared_ptr<EmulatedReceiver> receiver;
    // The device table the window is given, and where it was looked for: the built-in one.
    DeviceTableLoad deviceTable{BuiltInDeviceTable(), {}};
    DeviceTableLocations tablePlaces;

    std::mutex chooserMutex;
    std::deque<std::optional<std::wstring>> chooserAnswers;  // guarded by chooserMutex
    std::vector<std::wstring> chooserFilters;  // guarded by chooserMutex

    std::unique_ptr<CUpdateDlg> dialog;
    std::thread gui;
    std::atomic<bool> guiEnded{false};
    HWND window = nullptr;
};
