/*
 * Lists the USB devices present now by asking udev for the matching device nodes and reading two
 * sysfs attributes of each. Every call makes its own udev context and keeps nothing afterwards.
 */
#include "device/linux/UdevUsbDeviceList.h"

#include "device/InstanceId.h"

#include <libudev.h>

#include <memory>

namespace {
// One deleter serves all three udev types: the overload is picked by the pointer's type.
struct UdevDeleter {
    void operator()(udev* context) const { udev_unref(context); }
    void operator()(udev_enumerate* enumeration) const { udev_enumerate_unref(enumeration); }
    void operator()(udev_device* device) const { udev_device_unref(device); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

// idVendor and idProduct hold exactly four hexadecimal digits.
bool ReadId(udev_device* device, const char* attribute, std::uint16_t& value)
{
    // The length is checked before parsing: "1a2b" goes on to the parser, while "1a2" or a missing
    // attribute fails here.
    const char* text = udev_device_get_sysattr_value(device, attribute);
    return text != nullptr && std::string_view(text).size() == 4 && ParseHexId(std::string_view(text), value);
}
}  // namespace

std::vector<UsbDeviceIds> UdevUsbDeviceList::PresentDevices()
{
    std::vector<UsbDeviceIds> devices;
    UdevPtr<udev> context(udev_new());
    if (!context)
        return devices;
    UdevPtr<udev_enumerate> enumeration(udev_enumerate_new(context.get()));
    if (!enumeration)
        return devices;
    udev_enumerate_add_match_subsystem(enumeration.get(), "usb");
    // The usb subsystem also holds the interfaces of each device; this match leaves the devices
    // themselves.
    udev_enumerate_add_match_property(enumeration.get(), "DEVTYPE", "usb_device");
    if (udev_enumerate_scan_devices(enumeration.get()) < 0)
        return devices;

    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration.get()))
    {
        // A device can be unplugged between the scan and this call, which then gives null. Two
        // devices of the same model give two equal entries.
        UdevPtr<udev_device> device(udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!device)
            continue;
        UsbDeviceIds ids;
        // A device whose ids cannot be read is skipped, as an unreadable instance id is.
        if (ReadId(device.get(), "idVendor", ids.vendorId) && ReadId(device.get(), "idProduct", ids.productId))
            devices.push_back(ids);
    }
    return devices;
}
