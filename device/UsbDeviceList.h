#pragma once
// The present USB devices with their ids (libudev's usb_device nodes in production).
#include <cstdint>
#include <vector>

struct UsbDeviceIds {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

class IUsbDeviceList {
public:
    virtual ~IUsbDeviceList() = default;
    virtual std::vector<UsbDeviceIds> PresentDevices() = 0;
};
