#pragma once
// A USB device list whose contents the test sets. Thread-safe.
#include "UsbDeviceList.h"

#include <mutex>

class FakeUsbDeviceList : public IUsbDeviceList {
public:
    void SetDevices(std::vector<UsbDeviceIds> devices)
    {
        std::lock_guard lock(m_Mutex);
        m_Devices = std::move(devices);
    }
    std::vector<UsbDeviceIds> PresentDevices() override
    {
        std::lock_guard lock(m_Mutex);
        return m_Devices;
    }

private:
    std::mutex m_Mutex;
    std::vector<UsbDeviceIds> m_Devices;
};
