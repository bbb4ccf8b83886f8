// CHid's report channel: the two handles, one output report out, one input report in.
#include "device/Hid.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
constexpr std::uint32_t OpenReadTimeoutMs = 200;
}  // namespace

CHid::CHid(IHidBus& bus, IUsbDeviceList& usbDevices, IDeviceWatcher& watcher, DeviceTable table)
    : m_Table(std::move(table))
    , m_Bus(bus)
    , m_UsbDevices(usbDevices)
    , m_Watcher(watcher)
{
}

CHid::~CHid()
{
    {
        std::lock_guard lock(m_WatchMutex);
        if (m_bWatching)
            m_Watcher.Stop();
        m_hDevNotify = nullptr;
    }
    std::lock_guard lock(m_HandleMutex);
    m_hWriteHandle.reset();
    m_hReadHandle.reset();
}

int CHid::OpenHidByPath()
{
    const std::string path = DevicePath();
    // The opens run unlocked: a reader or writer keeps using the old pair meanwhile. An old
    // handle is closed when its last user lets go of it, never under a running read.
    HandlePtr writeHandle = path.empty() ? nullptr : HandlePtr(m_Bus.Open(path));
    {
        std::lock_guard lock(m_HandleMutex);
        m_hWriteHandle = writeHandle;
        ++m_HandleGeneration;
    }
    if (!writeHandle) {
        NoteFailure(path.empty() ? HidFailure{HidFailureKind::NotFound, "no receiver has been found yet"}
                                 : m_Bus.LastOpenFailure());
        return 0;
    }

    HandlePtr readHandle(m_Bus.Open(path));
    {
        std::lock_guard lock(m_HandleMutex);
        m_hReadHandle = readHandle;
        ++m_HandleGeneration;
        if (readHandle)
            m_bGone = false;
    }
    if (!readHandle) {
        NoteFailure(m_Bus.LastOpenFailure());
        return 0;
    }

    SetReadTimeout(OpenReadTimeoutMs);
    return 1;
}

void CHid::NoteFailure(HidFailure failure)
{
    // A seam that failed without saying why still leaves a reason behind.
    if (failure.kind == HidFailureKind::None)
        failure.kind = HidFailureKind::Other;
    std::lock_guard lock(m_FailureMutex);
    m_LastFailure = std::move(failure);
}

HidFailure CHid::LastFailure() const
{
    std::lock_guard lock(m_FailureMutex);
    return m_LastFailure;
}

HidFailure CHid::ScanFailure() const
{
    std::lock_guard lock(m_FailureMutex);
    return m_ScanFailure;
}

void CHid::SetReadTimeout(std::uint32_t milliseconds)
{
    m_ReadTimeout = milliseconds;
}

std::uint32_t CHid::ReadTimeout() const
{
    return m_ReadTimeout;
}

bool CHid::DeviceGone() const
{
    return m_bGone;
}

void CHid::StopIo()
{
    HandlePtr writeHandle;
    HandlePtr readHandle;
    {
        std::lock_guard lock(m_HandleMutex);
        writeHandle = m_hWriteHandle;
        readHandle = m_hReadHandle;
    }
    for (const HandlePtr& handle : {writeHandle, readHandle})
        if (handle)
            handle->Abort();
}

CHid::HandlePtr CHid::CurrentWriteHandle(std::uint64_t& generation) const
{
    std::lock_guard lock(m_HandleMutex);
    generation = m_HandleGeneration;
    return m_hWriteHandle;
}

CHid::HandlePtr CHid::CurrentReadHandle(std::uint64_t& generation) const
{
    std::lock_guard lock(m_HandleMutex);
    generation = m_HandleGeneration;
    return m_hReadHandle;
}

void CHid::NoteGone(std::uint64_t generation)
{
    // A handle that an open has replaced meanwhile says nothing about the new pair.
    std::lock_guard lock(m_HandleMutex);
    if (generation == m_HandleGeneration)
        m_bGone = true;
}

ChannelRead CHid::ReadHid(std::uint8_t* destination)
{
    const std::size_t n = InputReportLength(m_DeviceModel);
    std::uint64_t generation = 0;
    if (!CurrentReadHandle(generation))
        return ChannelRead::NoHandle;

    // One reader at a time, so two workers never fill the destination together.
    std::lock_guard reader(m_ReadMutex);
    HandlePtr handle = CurrentReadHandle(generation);
    if (!handle)
        return ChannelRead::NoHandle;

    const std::uint32_t timeout = m_ReadTimeout;
    const int timeoutMs = timeout > static_cast<std::uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(timeout);
    std::array<std::uint8_t, 64> readBuffer{};
    std::size_t length = 0;
    switch (handle->Read(readBuffer.data(), readBuffer.size(), length, timeoutMs)) {
    case HidReadResult::Report:
        // With a report length of 0 nothing reaches the destination, so no report is
        // reported: the caller would otherwise act on the previous report a second time.
        if (n == 0)
            return ChannelRead::Failed;
        // Every input report is a reply, whatever id the receiver gives it: the id byte stays
        // behind and what follows it (the frame's length, then the frame) is passed on.
        std::memcpy(destination, readBuffer.data() + 1, std::min(n, readBuffer.size()) - 1);
        return ChannelRead::ReportCame;
    case HidReadResult::Timeout:
        return ChannelRead::TimedOut;
    case HidReadResult::Gone:
        NoteGone(generation);
        NoteFailure({HidFailureKind::Unplugged, handle->LastFailure().text});
        return ChannelRead::DeviceGone;
    case HidReadResult::Error:
        break;
    }
    NoteFailure(handle->LastFailure());
    return ChannelRead::Failed;
}

int CHid::WriteHid(const std::uint8_t* payload, std::uint8_t length)
{
    const std::size_t m = OutputReportLength(m_DeviceModel);

    // Filling OutputReport and writing it is one step: another thread's report can neither
    // mix into this one nor overwrite it before it is sent.
    std::lock_guard writer(m_WriteMutex);
    std::fill_n(m_OutputReport.begin(), m, std::uint8_t{0});
    m_OutputReport[0] = OutputReportId;
    // Payload bytes beyond the report are not sent, so they are not copied either.
    const std::size_t copied = m == 0 ? 0 : std::min<std::size_t>(length, m - 1);
    if (copied != 0)
        std::memcpy(m_OutputReport.data() + 1, payload, copied);

    std::uint64_t generation = 0;
    HandlePtr handle = CurrentWriteHandle(generation);
    if (!handle)
        return 0;

    switch (handle->Write(m_OutputReport.data(), m)) {
    case HidWriteResult::Written:
        return 1;
    case HidWriteResult::Gone:
        NoteGone(generation);
        NoteFailure({HidFailureKind::Unplugged, handle->LastFailure().text});
        return 0;
    case HidWriteResult::Error:
        break;
    }
    NoteFailure(handle->LastFailure());
    return 0;
}
