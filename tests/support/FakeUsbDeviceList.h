#pragma once
// A USB device list whose contents the test sets; it counts how often it was asked (once
// per device scan) and can run a hook on the asking thread each time. Thread-safe.
#include "device/UsbDeviceList.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>

class FakeUsbDeviceList : public IUsbDeviceList {
public:
    void SetDevices(std::vector<UsbDeviceIds> devices)
    {
        std::lock_guard lock(m_Mutex);
        m_Devices = std::move(devices);
    }
    void OnQuery(std::function<void()> hook)
    {
        std::lock_guard lock(m_Mutex);
        m_Hook = std::move(hook);
    }
    std::size_t QueryCount() const { return m_Queries; }
    std::vector<UsbDeviceIds> PresentDevices() override
    {
        ++m_Queries;
        std::function<void()> hook;
        {
            std::lock_guard lock(m_Mutex);
            hook = m_Hook;
        }
        if (hook)
            hook();
        std::lock_guard lock(m_Mutex);
        return m_Devices;
    }

private:
    std::mutex m_Mutex;
    std::vector<UsbDeviceIds> m_Devices;
    std::function<void()> m_Hook;
    std::atomic<std::size_t> m_Queries{0};
};
