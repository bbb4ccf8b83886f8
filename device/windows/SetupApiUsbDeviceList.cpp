/*
 * Lists the USB devices present now by walking a SetupAPI device list and parsing the ids out of
 * each instance id.
 */
#include "device/windows/SetupApiUsbDeviceList.h"

#include "device/InstanceId.h"
#include "device/windows/HidApi.h"

#include <cfgmgr32.h>

namespace {
// The USB device interface class, {A5DCBF10-6530-11D2-901F-00C04FB951ED}.
constexpr GUID UsbDeviceInterfaceClass{0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
}  // namespace

std::vector<UsbDeviceIds> SetupApiUsbDeviceList::PresentDevices()
{
    std::vector<UsbDeviceIds> devices;
    const HDEVINFO list =
        SetupDiGetClassDevsW(&UsbDeviceInterfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (list == INVALID_HANDLE_VALUE)
        return devices;
    SP_DEVINFO_DATA device{};
    // SetupAPI checks this size and refuses a record without it.
    device.cbSize = sizeof device;
    // The loop ends at the first index that gives no device; devices found until then are
    // returned.
    for (DWORD index = 0; SetupDiEnumDeviceInfo(list, index, &device); ++index) {
        // 200 characters is the system's limit for an instance id.
        wchar_t instanceId[200] = {};
        // A device whose instance id cannot be read, or names no ids, is skipped.
        if (CM_Get_Device_IDW(device.DevInst, instanceId, 200, 0) != CR_SUCCESS)
            continue;
        UsbDeviceIds ids;
        if (ParseUsbInstanceId(instanceId, ids))
            devices.push_back(ids);
    }
    SetupDiDestroyDeviceInfoList(list);
    return devices;
}
