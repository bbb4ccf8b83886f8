// The update run on Windows, following the system's own device notifications: the device
// watcher's message-only window registered with RegisterDeviceNotificationW. Wine delivers
// device notifications only for the devices its own plug and play knows, and the emulated
// receiver is none of them (nor is any device here plugged in for real): the test sends the
// window the WM_DEVICECHANGE that Windows sends when a HID interface arrives or goes, and the
// rest (the watcher's thread and window, its events, the run's wake-up and scan) is the real one.
#include "device/SystemDevices.h"
#include "tests/cli/UpdateRunFixture.h"

#include <windows.h>

#include <dbt.h>
extern "C" {
#include <hidsdi.h>
}

namespace {

class UpdateRunOnWindows : public UpdateRunTest {
protected:
    void SetUp() override { watcher = system.watcher.get(); }

    // What Windows sends the registered window when a HID interface arrives or goes.
    static bool Notify(UINT eventType)
    {
        const HWND window = FindWindowExW(HWND_MESSAGE, nullptr, L"OrvaneDeviceWatcher", nullptr);
        if (window == nullptr)
            return false;
        DEV_BROADCAST_DEVICEINTERFACE_W hid{};
        hid.dbcc_size = sizeof hid;
        hid.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        HidD_GetHidGuid(&hid.dbcc_classguid);
        SendMessageW(window, WM_DEVICECHANGE, eventType, reinterpret_cast<LPARAM>(&hid));
        return true;
    }

    SystemDevices system = MakeSystemDevices();
};

TEST_F(UpdateRunOnWindows, EachFollowsTheSystemsArrivalAndRemovalNotifications)
{
    auto command = Start({"update", "--each", file.string(), "--yes"});
    ASSERT_TRUE(ErrSays(WaitingMessage)) << Err();
    const auto receiver = AttachReceiver();
    ASSERT_TRUE(Notify(DBT_DEVICEARRIVAL));
    ASSERT_TRUE(ErrSays(UnplugMessage)) << Err();
    EXPECT_EQ(receiver->Payload(), payload);
    receiver->Unplug();
    bus.RemoveInterface(ReceiverPath);
    ASSERT_TRUE(Notify(DBT_DEVICEREMOVECOMPLETE));
    ASSERT_TRUE(ErrSays(WaitingMessage, 2)) << Err();
    interrupts.Raise();
    EXPECT_EQ(Finish(command), 0) << Err();
    EXPECT_EQ(Lines(Out()).back(), "Updated: 1, failed: 0.");
    // The run has stopped the watcher: its window is gone.
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, L"OrvaneDeviceWatcher", nullptr), nullptr);
}

}  // namespace
