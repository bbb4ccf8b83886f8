#pragma once
// The HID bus on SetupAPI and hid.dll: the production IHidBus on Windows.
#include "device/HidBus.h"

class WinHidBus : public IHidBus {
public:
    // The present interfaces of the HID class, in SetupAPI's order.
    std::vector<std::string> EnumerateInterfaces() override;

    // CreateFileW for reading and writing, shared, overlapped; nullptr when it fails.
    std::unique_ptr<IHidHandle> Open(const std::string& path) override;
};
