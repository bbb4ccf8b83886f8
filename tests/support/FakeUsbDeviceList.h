#pragma once
// A USB device list whose contents the test sets; it counts how often it was asked (once
// per device scan). Thread-safe.
#include "device/UsbDeviceList.h"

#include <atomic>
#include <cstddef>
#include <mutex>

class FakeUsbDeviceList : public IUsbDeviceList {
public:
    void SetDevices(std::vector<UsbDeviceIds> devices)
    {
        std::lock_guard lock(m_Mutex);
        m_Devices = std::move(devices);
    }
    std::size_t QueryCount() const { return m_Queries; }
    std::vector<UsbDeviceIds> PresentDevices() override
    {
        ++m_Queries;
        std::lock_guard lock(m_Mutex);
        return m_Devices;
    }

private:
    std::mutex m_Mutex;
    std::vector<UsbDeviceIds> m_Devices;
    std::atomic<std::size_t> m_Queries{0};
};
