#include "device/linux/HidapiBus.h"

#include "device/linux/DeviceEventMapping.h"

#include <hidapi.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <sys/stat.h>

namespace {

// hidapi keeps one process-wide error text without a lock, and hid_init, hid_enumerate and
// hid_open_path all rewrite it (the latter two run hid_init again on every call). The GUI
// thread's scans and the workers' opens can overlap, so these calls take turns.
std::mutex& HidapiGlobalState()
{
    static std::mutex mutex;
    return mutex;
}

bool InitHidapiOnce()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        std::lock_guard lock(HidapiGlobalState());
        ready = hid_init() == 0;
    });
    return ready;
}

// Whether the device node is still there; asked only after a failed call.
bool NodePresent(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

class HidapiHandle : public IHidHandle {
public:
    HidapiHandle(hid_device* device, std::string path) : m_Device(device), m_Path(std::move(path)) {}
    ~HidapiHandle() override { hid_close(m_Device); }
    HidapiHandle(const HidapiHandle&) = delete;
    HidapiHandle& operator=(const HidapiHandle&) = delete;

    HidWriteResult Write(const std::uint8_t* report, std::size_t length) override
    {
        errno = 0;
        const int written = hid_write(m_Device, report, length);
        const int error = errno;
        return HidWriteOutcome(written, error, written >= 0 || NodePresent(m_Path), length);
    }

    HidReadResult Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& length,
                       int timeoutMs) override
    {
        errno = 0;
        const int read = hid_read_timeout(m_Device, buffer, capacity, timeoutMs);
        const int error = errno;
        if (read > 0) length = static_cast<std::size_t>(read);
        return HidReadOutcome(read, error, read >= 0 || NodePresent(m_Path));
    }

    bool GetAttributes(std::uint16_t& vendorId, std::uint16_t& productId) override
    {
        const hid_device_info* info = hid_get_device_info(m_Device);
        if (info == nullptr) return false;
        vendorId = info->vendor_id;
        productId = info->product_id;
        return true;
    }

private:
    hid_device* m_Device;
    std::string m_Path;
};

}  // namespace

HidapiBus::HidapiBus() : m_Ready(InitHidapiOnce()) {}

std::vector<std::string> HidapiBus::EnumerateInterfaces()
{
    std::vector<std::string> paths;
    if (!m_Ready) return paths;
    std::lock_guard lock(HidapiGlobalState());
    hid_device_info* devices = hid_enumerate(0, 0);
    for (const hid_device_info* device = devices; device != nullptr; device = device->next) {
        // One node can be listed once per top-level collection; it is opened only once.
        if (device->path != nullptr &&
            std::find(paths.begin(), paths.end(), device->path) == paths.end())
            paths.emplace_back(device->path);
    }
    hid_free_enumeration(devices);
    return paths;
}

std::unique_ptr<IHidHandle> HidapiBus::Open(const std::string& path)
{
    if (!m_Ready || path.empty()) return nullptr;
    hid_device* device = nullptr;
    {
        std::lock_guard lock(HidapiGlobalState());
        device = hid_open_path(path.c_str());
    }
    if (device == nullptr) return nullptr;
    return std::make_unique<HidapiHandle>(device, path);
}
