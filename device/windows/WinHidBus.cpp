#include "device/windows/WinHidBus.h"

#include "device/InstanceId.h"
#include "device/windows/HidApi.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// What an unplugged device's handle answers: the device is gone, not merely failing.
bool MeansUnplugged(DWORD error)
{
    return error == ERROR_DEVICE_NOT_CONNECTED || error == ERROR_GEN_FAILURE || error == ERROR_BAD_COMMAND
           || error == ERROR_INVALID_HANDLE;
}

// The system's own words for an error, in its language, with the error's number.
std::string SystemWords(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring words = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
    if (text != nullptr)
        LocalFree(text);
    while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' || words.back() == L' '))
        words.pop_back();
    const std::string number = "error " + std::to_string(error);
    return words.empty() ? number : Utf8FromWide(words) + " (" + number + ")";
}

HidFailure WinFailure(DWORD error)
{
    return {HidFailureKindOfWinError(error), SystemWords(error)};
}

// The open that failed last on this thread: scans and workers open on different threads.
thread_local HidFailure lastOpenFailure;

// How long a cancelled read or write is given to finish. Until it has, the system may still
// write into its buffer and record, so they are neither reused nor freed.
constexpr DWORD CancelLimitMs = 1000;

// One direction of overlapped I/O on a handle: its event, its record and its buffer, made once
// with the handle and reused by every read (or every write).
class OverlappedIo {
public:
    OverlappedIo()
        : m_Event(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~OverlappedIo()
    {
        if (m_Event != nullptr)
            CloseHandle(m_Event);
    }
    OverlappedIo(const OverlappedIo&) = delete;
    OverlappedIo& operator=(const OverlappedIo&) = delete;

    bool Made() const { return m_Event != nullptr; }
    bool InFlight() const { return m_InFlight; }
    std::vector<std::uint8_t>& Buffer() { return m_Buffer; }
    OVERLAPPED& Record() { return m_Record; }

    // True when the slot may start an I/O: none was left in flight, or the one left in flight
    // has finished since, or within waitMs (its outcome no longer matters). Waiting keeps
    // the caller's pace: a slot that stays busy costs each call its wait, as a device that
    // does not answer would.
    bool Free(HANDLE file, DWORD waitMs, HANDLE abort)
    {
        if (!m_InFlight)
            return true;
        const HANDLE events[] = {m_Event, abort};
        if (WaitForMultipleObjects(2, events, FALSE, waitMs) != WAIT_OBJECT_0)
            return false;
        DWORD ignored = 0;
        GetOverlappedResult(file, &m_Record, &ignored, FALSE);
        m_InFlight = false;
        return true;
    }

    // A fresh record for the next I/O.
    OVERLAPPED* Prepare()
    {
        ResetEvent(m_Event);
        m_Record = OVERLAPPED{};
        m_Record.hEvent = m_Event;
        return &m_Record;
    }

    enum class Outcome {
        Done,  // finished: transferred holds the byte count
        Failed,  // finished with an error: error holds it (ERROR_OPERATION_ABORTED when cancelled)
        Stuck,  // cancelled, but not finished within the cancel limit; the slot stays in flight
    };

    // Waits for the started I/O at most limitMs, or until abort is set; one that has not
    // finished by then is cancelled and given the cancel limit to finish. An I/O that finished
    // between the wait and the cancel counts as done.
    Outcome Wait(HANDLE file, DWORD limitMs, HANDLE abort, DWORD& transferred, DWORD& error, bool& waitedOut)
    {
        const HANDLE events[] = {m_Event, abort};
        waitedOut = WaitForMultipleObjects(2, events, FALSE, limitMs) != WAIT_OBJECT_0;
        if (waitedOut) {
            CancelIoEx(file, &m_Record);
            if (WaitForSingleObject(m_Event, CancelLimitMs) != WAIT_OBJECT_0) {
                m_InFlight = true;
                return Outcome::Stuck;
            }
        }
        transferred = 0;
        if (!GetOverlappedResult(file, &m_Record, &transferred, FALSE)) {
            error = GetLastError();
            return Outcome::Failed;
        }
        return Outcome::Done;
    }

    // After the file's handle is closed: waits the cancel limit for an I/O left in flight.
    bool Settled() { return !m_InFlight || WaitForSingleObject(m_Event, CancelLimitMs) == WAIT_OBJECT_0; }

private:
    HANDLE m_Event;
    OVERLAPPED m_Record{};
    std::vector<std::uint8_t> m_Buffer;
    bool m_InFlight = false;
};

// One open HID interface. The handle is overlapped: a read waits at most its timeout, a write
// at most the write limit, either at most until Abort; it is cancelled then. Reads and writes
// each have their own event, record and buffer, so one reader and one writer may use the
// handle at the same time.
class WinHidHandle : public IHidHandle {
public:
    // The handle's object, taking the file over; nullptr (the file closed) when its events
    // cannot be made.
    static std::unique_ptr<WinHidHandle> Make(HANDLE file, DWORD writeLimitMs)
    {
        auto handle = std::unique_ptr<WinHidHandle>(new WinHidHandle(file, writeLimitMs));
        if (!handle->m_Reading->Made() || !handle->m_Writing->Made() || handle->m_Abort == nullptr)
            return nullptr;
        return handle;
    }

    ~WinHidHandle() override
    {
        for (auto* io : {&m_Reading, &m_Writing}) {
            if ((*io)->InFlight())
                CancelIoEx(m_Handle, &(*io)->Record());
        }
        CloseHandle(m_Handle);
        // An I/O that still has not finished may yet write into its buffer and record: they
        // are left to it rather than freed under it.
        for (auto* io : {&m_Reading, &m_Writing}) {
            if (!(*io)->Settled())
                static_cast<void>(io->release());
        }
        if (m_Abort != nullptr)
            CloseHandle(m_Abort);
    }
    WinHidHandle(const WinHidHandle&) = delete;
    WinHidHandle& operator=(const WinHidHandle&) = delete;

    HidWriteResult Write(const std::uint8_t* report, std::size_t length) override
    {
        // The report is copied: a write given up keeps nothing of the caller's.
        OverlappedIo& io = *m_Writing;
        if (Aborted() || !io.Free(m_Handle, m_WriteLimitMs, m_Abort))
            return HidWriteResult::Error;  // closing, or an earlier write the device never took still hangs
        io.Buffer().assign(report, report + length);
        if (!WriteFile(m_Handle, io.Buffer().data(), static_cast<DWORD>(length), nullptr, io.Prepare())
            && GetLastError() != ERROR_IO_PENDING)
            return Failure(GetLastError());
        DWORD written = 0;
        DWORD error = 0;
        bool waitedOut = false;
        switch (io.Wait(m_Handle, m_WriteLimitMs, m_Abort, written, error, waitedOut)) {
        case OverlappedIo::Outcome::Done:
            return HidWriteResult::Written;
        case OverlappedIo::Outcome::Failed:
            return error == ERROR_OPERATION_ABORTED ? HidWriteResult::Error : Failure(error);
        case OverlappedIo::Outcome::Stuck:
            break;
        }
        return HidWriteResult::Error;
    }

    HidReadResult Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& length, int timeoutMs) override
    {
        // The handle's own buffer and record: a read given up leaves the caller's buffer alone.
        OverlappedIo& io = *m_Reading;
        const DWORD limit = timeoutMs < 0 ? 0 : static_cast<DWORD>(timeoutMs);
        if (Aborted())
            return HidReadResult::Error;
        if (!io.Free(m_Handle, limit, m_Abort))
            return HidReadResult::Timeout;  // an earlier read still hangs after its cancel
        if (io.Buffer().size() < capacity)
            io.Buffer().resize(capacity);
        if (!ReadFile(m_Handle, io.Buffer().data(), static_cast<DWORD>(capacity), nullptr, io.Prepare())
            && GetLastError() != ERROR_IO_PENDING)
            return ReadFailure(GetLastError());

        DWORD read = 0;
        DWORD error = 0;
        bool waitedOut = false;
        switch (io.Wait(m_Handle, limit, m_Abort, read, error, waitedOut)) {
        case OverlappedIo::Outcome::Done:
            break;
        case OverlappedIo::Outcome::Failed:
            if (error == ERROR_OPERATION_ABORTED)
                return waitedOut && !Aborted() ? HidReadResult::Timeout : HidReadResult::Error;
            return ReadFailure(error);
        case OverlappedIo::Outcome::Stuck:
            return HidReadResult::Error;
        }
        // A report that came between the wait and the cancel is passed on, not lost.
        if (read == 0)
            return waitedOut && !Aborted() ? HidReadResult::Timeout : HidReadResult::Error;
        std::copy_n(io.Buffer().begin(), read, buffer);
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

    HidFailure LastFailure() const override
    {
        std::lock_guard lock(m_FailureMutex);
        return m_LastFailure;
    }

    void Abort() override { SetEvent(m_Abort); }

private:
    WinHidHandle(HANDLE file, DWORD writeLimitMs)
        : m_Handle(file)
        , m_WriteLimitMs(writeLimitMs)
    {
    }

    bool Aborted() const { return WaitForSingleObject(m_Abort, 0) == WAIT_OBJECT_0; }

    HidWriteResult Failure(DWORD error)
    {
        NoteFailure(error);
        return MeansUnplugged(error) ? HidWriteResult::Gone : HidWriteResult::Error;
    }

    HidReadResult ReadFailure(DWORD error)
    {
        NoteFailure(error);
        return MeansUnplugged(error) ? HidReadResult::Gone : HidReadResult::Error;
    }

    // Called by the one reader or the one writer right after its call failed.
    void NoteFailure(DWORD error)
    {
        HidFailure failure = WinFailure(error);
        if (MeansUnplugged(error))
            failure.kind = HidFailureKind::Unplugged;
        std::lock_guard lock(m_FailureMutex);
        m_LastFailure = std::move(failure);
    }

    HANDLE m_Handle;
    DWORD m_WriteLimitMs;
    HANDLE m_Abort = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // set by Abort, never reset
    mutable std::mutex m_FailureMutex;
    HidFailure m_LastFailure;  // guarded by m_FailureMutex
    std::unique_ptr<OverlappedIo> m_Reading = std::make_unique<OverlappedIo>();
    std::unique_ptr<OverlappedIo> m_Writing = std::make_unique<OverlappedIo>();
};

// The interface path of one listed interface, and its device in device; empty when its detail
// cannot be read.
std::wstring InterfacePath(HDEVINFO list, SP_DEVICE_INTERFACE_DATA& interfaceData, SP_DEVINFO_DATA& device)
{
    DWORD required = 0;
    SetupDiGetDeviceInterfaceDetailW(list, &interfaceData, nullptr, 0, &required, nullptr);
    if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
        return {};
    // DWORD-aligned storage for the record and its path behind it.
    std::vector<DWORD> storage((required + sizeof(DWORD) - 1) / sizeof(DWORD));
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    device.cbSize = sizeof device;
    if (!SetupDiGetDeviceInterfaceDetailW(list, &interfaceData, detail, required, nullptr, &device))
        return {};
    return detail->DevicePath;
}

// The USB ids of a listed interface's device from its instance id; false when it has none.
bool InstanceIds(HDEVINFO list, SP_DEVINFO_DATA& device, UsbDeviceIds& ids)
{
    DWORD required = 0;
    SetupDiGetDeviceInstanceIdW(list, &device, nullptr, 0, &required);
    if (required == 0)
        return false;
    std::wstring instanceId(required, L'\0');
    if (!SetupDiGetDeviceInstanceIdW(list, &device, instanceId.data(), required, nullptr))
        return false;
    return ParseUsbInstanceId(instanceId, ids);
}

}  // namespace

HidFailureKind HidFailureKindOfWinError(unsigned long error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
        return HidFailureKind::PermissionDenied;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_NOT_CONNECTED:
        return HidFailureKind::NotFound;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
    case ERROR_PIPE_BUSY:
        return HidFailureKind::Busy;
    default:
        return HidFailureKind::Other;
    }
}

std::vector<std::string> WinHidBus::EnumerateInterfaces()
{
    std::vector<std::string> paths;
    for (ListedHidInterface& listed : ListInterfaces())
        paths.push_back(std::move(listed.path));
    return paths;
}

std::vector<ListedHidInterface> WinHidBus::ListInterfaces()
{
    std::vector<ListedHidInterface> listed;
    GUID hidClass{};
    HidD_GetHidGuid(&hidClass);
    const HDEVINFO list = SetupDiGetClassDevsW(&hidClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (list == INVALID_HANDLE_VALUE)
        return listed;
    SP_DEVICE_INTERFACE_DATA interfaceData{};
    interfaceData.cbSize = sizeof interfaceData;
    for (DWORD index = 0; SetupDiEnumDeviceInterfaces(list, nullptr, &hidClass, index, &interfaceData); ++index) {
        // An interface whose detail cannot be read (it went away meanwhile) is skipped.
        SP_DEVINFO_DATA device{};
        const std::wstring path = InterfacePath(list, interfaceData, device);
        if (path.empty())
            continue;
        UsbDeviceIds ids{};
        const bool idsKnown = InstanceIds(list, device, ids);
        listed.push_back({Utf8FromWide(path), idsKnown, ids.vendorId, ids.productId});
    }
    SetupDiDestroyDeviceInfoList(list);
    return listed;
}

WinHidBus::WinHidBus(std::chrono::milliseconds writeLimit)
    : m_WriteLimit(writeLimit)
{
}

std::unique_ptr<IHidHandle> WinHidBus::Open(const std::string& path)
{
    const std::wstring wide = WideFromUtf8(path);
    if (wide.empty()) {
        lastOpenFailure = {HidFailureKind::NotFound, "no device path"};
        return nullptr;
    }
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Access denied or a sharing violation: another program holds the receiver.
        lastOpenFailure = WinFailure(GetLastError());
        return nullptr;
    }
    auto opened = WinHidHandle::Make(handle, static_cast<DWORD>(m_WriteLimit.count()));
    lastOpenFailure = opened ? HidFailure{} : HidFailure{HidFailureKind::Other, "no event for the handle's I/O"};
    return opened;
}

HidFailure WinHidBus::LastOpenFailure() const
{
    return lastOpenFailure;
}
