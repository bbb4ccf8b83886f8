// What a device scan means for the Update button and the status line: the first device check
// when a front end starts, its device-change events, and the rescan after an update. Every
// front end hands these to the engine instead of testing the device model itself.
#include "protocol/UpdateEngine.h"

#include "common/UserInterface.h"
#include "device/DeviceWatcher.h"
#include "device/Hid.h"

void CUpdateEngine::ShowDevicePresent(bool present)
{
    // Emptying the line (false) keeps the status text for the next time it is switched on.
    m_Ui.EnableUpdateButton(present);
    m_Ui.ShowStatusLine(present);
}

void CUpdateEngine::FirstDeviceCheck()
{
    if (m_Hid.FindUpdateDevice() == 0) {
        ShowDevicePresent(false);
    } else if (m_Hid.DeviceModel() == ModelReceiver) {
        ShowDevicePresent(true);
        StartVersionQuery();
    }
}

void CUpdateEngine::HandleDeviceChange(std::uint32_t eventType)
{
    if (Closing())
        return;
    const std::uint32_t event = eventType & 0xFFFF;
    if (event != DeviceNodesChanged && event != DeviceArrival && event != DeviceRemoveComplete)
        return;

    const bool present = m_Hid.FindUpdateDevice() != 0;
    // A scan that failed after classifying another HID device leaves a different model here:
    // a removal then changes nothing, and the node change that follows it turns the button off.
    const bool updatable = m_Hid.DeviceModel() == ModelReceiver;
    switch (event) {
    case DeviceNodesChanged:
        if (!present)
            ShowDevicePresent(false);
        else if (updatable)
            ShowDevicePresent(true);
        break;
    case DeviceArrival:
        if (present && updatable) {
            ShowDevicePresent(true);
            StartVersionQuery();
        }
        break;
    case DeviceRemoveComplete:
        if (!present && updatable)
            ShowDevicePresent(false);
        break;
    default:
        break;
    }
}

void CUpdateEngine::RefreshDeviceState()
{
    // Present or not, whatever the model: a drive-copy model attached meanwhile counts too.
    ShowDevicePresent(m_Hid.FindUpdateDevice() != 0);
}
