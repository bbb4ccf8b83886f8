#include "device/linux/HidapiBus.h"

#include "device/linux/DeviceEventMapping.h"

#include <hidapi.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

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

// hidapi's error texts are wide strings; the failure keeps them as UTF-8 (plain ASCII here,
// other characters through the C library's conversion).
std::string Narrow(const wchar_t* text)
{
    std::string narrow;
    if (text == nullptr)
        return narrow;
    std::mbstate_t state{};
    char buffer[8];
    for (; *text != L'\0'; ++text) {
        const std::size_t n = std::wcrtomb(buffer, *text, &state);
        if (n == static_cast<std::size_t>(-1))
            narrow += '?';
        else
            narrow.append(buffer, n);
    }
    return narrow;
}

// The open that failed last on this thread: scans and workers open on different threads.
thread_local HidFailure lastOpenFailure;

class HidapiHandle : public IHidHandle {
public:
    HidapiHandle(hid_device* device, std::string path)
        : m_Device(device)
        , m_Path(std::move(path))
    {
    }
    ~HidapiHandle() override { hid_close(m_Device); }
    HidapiHandle(const HidapiHandle&) = delete;
    HidapiHandle& operator=(const HidapiHandle&) = delete;

    HidWriteResult Write(const std::uint8_t* report, std::size_t length) override
    {
        errno = 0;
        const int written = hid_write(m_Device, report, length);
        const int error = errno;
        const HidWriteResult result = HidWriteOutcome(written, error, written >= 0 || NodePresent(m_Path), length);
        if (written < 0)
            NoteFailure(error);
        return result;
    }

    HidReadResult Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& length, int timeoutMs) override
    {
        errno = 0;
        const int read = hid_read_timeout(m_Device, buffer, capacity, timeoutMs);
        const int error = errno;
        if (read > 0)
            length = static_cast<std::size_t>(read);
        if (read < 0)
            NoteFailure(error);
        return HidReadOutcome(read, error, read >= 0 || NodePresent(m_Path));
    }

    bool GetAttributes(std::uint16_t& vendorId, std::uint16_t& productId) override
    {
        const hid_device_info* info = hid_get_device_info(m_Device);
        if (info == nullptr)
            return false;
        vendorId = info->vendor_id;
        productId = info->product_id;
        return true;
    }

    HidFailure LastFailure() const override
    {
        std::lock_guard lock(m_FailureMutex);
        return m_LastFailure;
    }

private:
    // Called by the one reader or the one writer right after its call failed; hid_error(dev)
    // is the device's own text, which only this handle's calls rewrite.
    void NoteFailure(int error)
    {
        HidFailure failure{HidFailureKindOfErrno(error), Narrow(hid_error(m_Device))};
        if (failure.text.empty() && error != 0)
            failure.text = std::strerror(error);
        std::lock_guard lock(m_FailureMutex);
        m_LastFailure = std::move(failure);
    }

    hid_device* m_Device;
    std::string m_Path;
    mutable std::mutex m_FailureMutex;
    HidFailure m_LastFailure;
};

}  // namespace

HidapiBus::HidapiBus()
    : m_Ready(InitHidapiOnce())
{
}

std::vector<std::string> HidapiBus::EnumerateInterfaces()
{
    std::vector<std::string> paths;
    for (ListedHidInterface& listed : ListInterfaces())
        paths.push_back(std::move(listed.path));
    return paths;
}

std::vector<ListedHidInterface> HidapiBus::ListInterfaces()
{
    std::vector<ListedHidInterface> listed;
    if (!m_Ready)
        return listed;
    std::lock_guard lock(HidapiGlobalState());
    hid_device_info* devices = hid_enumerate(0, 0);
    for (const hid_device_info* device = devices; device != nullptr; device = device->next) {
        // One node can be listed once per top-level collection; it is opened only once.
        if (device->path == nullptr || std::any_of(listed.begin(), listed.end(), [&](const ListedHidInterface& l) {
                return l.path == device->path;
            }))
            continue;
        // The ids come from the node's device description; the node itself is not opened.
        listed.push_back({device->path, true, device->vendor_id, device->product_id});
    }
    hid_free_enumeration(devices);
    return listed;
}

std::unique_ptr<IHidHandle> HidapiBus::Open(const std::string& path)
{
    if (!m_Ready) {
        lastOpenFailure = {HidFailureKind::NoBackend, "hidapi could not be initialised"};
        return nullptr;
    }
    if (path.empty()) {
        lastOpenFailure = {HidFailureKind::NotFound, "no device path"};
        return nullptr;
    }
    hid_device* device = nullptr;
    {
        std::lock_guard lock(HidapiGlobalState());
        errno = 0;
        device = hid_open_path(path.c_str());
        if (device == nullptr) {
            // hidapi's text carries the path and the system's reason ("Permission denied");
            // errno is still the open's when it says so.
            int error = errno;
            // Should hidapi's own bookkeeping have cleared errno, ask the node directly.
            if (HidFailureKindOfErrno(error) == HidFailureKind::Other && access(path.c_str(), R_OK | W_OK) != 0)
                error = errno;
            lastOpenFailure = {HidFailureKindOfErrno(error), Narrow(hid_error(nullptr))};
            if (lastOpenFailure.text.empty())
                lastOpenFailure.text = "cannot open " + path;
        }
    }
    if (device == nullptr)
        return nullptr;
    lastOpenFailure = {};
    return std::make_unique<HidapiHandle>(device, path);
}

HidFailure HidapiBus::LastOpenFailure() const
{
    return lastOpenFailure;
}
