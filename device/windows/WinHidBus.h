#pragma once
// The HID bus on SetupAPI and hid.dll: the production IHidBus on Windows.
#include "device/HidBus.h"

#include <chrono>

class WinHidBus : public IHidBus {
public:
    // How long a write may wait for the device to take the report. A device that stops taking
    // reports must not hold the writer, and with it closing, for good.
    static constexpr std::chrono::milliseconds DefaultWriteLimit{1000};

    explicit WinHidBus(std::chrono::milliseconds writeLimit = DefaultWriteLimit);

    // The present interfaces of the HID class, in SetupAPI's order.
    std::vector<std::string> EnumerateInterfaces() override;

    // CreateFileW for reading and writing, shared, overlapped; nullptr when it fails. A write
    // on the handle waits at most the write limit: then it is cancelled and fails.
    std::unique_ptr<IHidHandle> Open(const std::string& path) override;

private:
    std::chrono::milliseconds m_WriteLimit;
};
