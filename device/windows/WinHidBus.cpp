#include "device/windows/WinHidBus.h"

#include "device/windows/HidApi.h"

#include <algorithm>
#include <vector>

namespace {

// What an unplugged device's handle answers: the device is gone, not merely failing.
bool MeansUnplugged(DWORD error)
{
    return error == ERROR_DEVICE_NOT_CONNECTED || error == ERROR_GEN_FAILURE || error == ERROR_BAD_COMMAND
           || error == ERROR_INVALID_HANDLE;
}

class ManualResetEvent {
public:
    ManualResetEvent()
        : m_Event(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~ManualResetEvent()
    {
        if (m_Event != nullptr)
            CloseHandle(m_Event);
    }
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;
    HANDLE Get() const { return m_Event; }

private:
    HANDLE m_Event;
};

// One open HID interface. The handle is overlapped: a read waits at most its timeout, and a
// write waits for its own completion, so it behaves as a synchronous write.
class WinHidHandle : public IHidHandle {
public:
    explicit WinHidHandle(HANDLE handle)
        : m_Handle(handle)
    {
    }
    ~WinHidHandle() override { CloseHandle(m_Handle); }
    WinHidHandle(const WinHidHandle&) = delete;
    WinHidHandle& operator=(const WinHidHandle&) = delete;

    HidWriteResult Write(const std::uint8_t* report, std::size_t length) override
    {
        ManualResetEvent event;
        if (event.Get() == nullptr)
            return HidWriteResult::Error;
        OVERLAPPED overlapped{};
        overlapped.hEvent = event.Get();
        DWORD written = 0;
        if (!WriteFile(m_Handle, report, static_cast<DWORD>(length), nullptr, &overlapped)
            && GetLastError() != ERROR_IO_PENDING)
            return Failure(GetLastError());
        if (!GetOverlappedResult(m_Handle, &overlapped, &written, TRUE))
            return Failure(GetLastError());
        return HidWriteResult::Written;
    }

    HidReadResult Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& length, int timeoutMs) override
    {
        ManualResetEvent event;
        if (event.Get() == nullptr)
            return HidReadResult::Error;
        // A private buffer and record per read: a read given up leaves the caller's buffer alone.
        std::vector<std::uint8_t> report(capacity);
        OVERLAPPED overlapped{};
        overlapped.hEvent = event.Get();
        if (!ReadFile(m_Handle, report.data(), static_cast<DWORD>(report.size()), nullptr, &overlapped)
            && GetLastError() != ERROR_IO_PENDING)
            return MeansUnplugged(GetLastError()) ? HidReadResult::Gone : HidReadResult::Error;

        const DWORD waited = WaitForSingleObject(event.Get(), timeoutMs < 0 ? 0 : static_cast<DWORD>(timeoutMs));
        if (waited != WAIT_OBJECT_0) {
            // The read is cancelled and waited for before its buffer and record go away.
            CancelIo(m_Handle);
        }
        DWORD read = 0;
        if (!GetOverlappedResult(m_Handle, &overlapped, &read, TRUE)) {
            const DWORD error = GetLastError();
            if (error == ERROR_OPERATION_ABORTED)
                return waited == WAIT_TIMEOUT ? HidReadResult::Timeout : HidReadResult::Error;
            return MeansUnplugged(error) ? HidReadResult::Gone : HidReadResult::Error;
        }
        // A report that came between the wait and the cancel is passed on, not lost.
        if (read == 0)
            return waited == WAIT_TIMEOUT ? HidReadResult::Timeout : HidReadResult::Error;
        std::copy_n(report.begin(), read, buffer);
        length = read;
        return HidReadResult::Report;
    }

    bool GetAttributes(std::uint16_t& vendorId, std::uint16_t& productId) override
    {
        HIDD_ATTRIBUTES attributes{};
        attributes.Size = sizeof attributes;
        if (!HidD_GetAttributes(m_Handle, &attributes))
            return false;
        vendorId = attributes.VendorID;
        productId = attributes.ProductID;
        return true;
    }

private:
    static HidWriteResult Failure(DWORD error)
    {
        return MeansUnplugged(error) ? HidWriteResult::Gone : HidWriteResult::Error;
    }

    HANDLE m_Handle;
};

// The interface path of one listed interface; empty when its detail cannot be read.
std::wstring InterfacePath(HDEVINFO list, SP_DEVICE_INTERFACE_DATA& interfaceData)
{
    DWORD required = 0;
    SetupDiGetDeviceInterfaceDetailW(list, &interfaceData, nullptr, 0, &required, nullptr);
    if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
        return {};
    // DWORD-aligned storage for the record and its path behind it.
    std::vector<DWORD> storage((required + sizeof(DWORD) - 1) / sizeof(DWORD));
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!SetupDiGetDeviceInterfaceDetailW(list, &interfaceData, detail, required, nullptr, nullptr))
        return {};
    return detail->DevicePath;
}

}  // namespace

std::vector<std::string> WinHidBus::EnumerateInterfaces()
{
    std::vector<std::string> paths;
    GUID hidClass{};
    HidD_GetHidGuid(&hidClass);
    const HDEVINFO list = SetupDiGetClassDevsW(&hidClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (list == INVALID_HANDLE_VALUE)
        return paths;
    SP_DEVICE_INTERFACE_DATA interfaceData{};
    interfaceData.cbSize = sizeof interfaceData;
    for (DWORD index = 0; SetupDiEnumDeviceInterfaces(list, nullptr, &hidClass, index, &interfaceData); ++index) {
        // An interface whose detail cannot be read (it went away meanwhile) is skipped.
        const std::wstring path = InterfacePath(list, interfaceData);
        if (!path.empty())
            paths.push_back(Utf8FromWide(path));
    }
    SetupDiDestroyDeviceInfoList(list);
    return paths;
}

std::unique_ptr<IHidHandle> WinHidBus::Open(const std::string& path)
{
    const std::wstring wide = WideFromUtf8(path);
    if (wide.empty())
        return nullptr;
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::make_unique<WinHidHandle>(handle);
}
