#pragma once
// CHid: the byte pipe to the receiver (one HID output report out, one input report in)
// and the scan that finds and classifies the attached model.
#include "device/DeviceTable.h"
#include "device/DeviceWatcher.h"
#include "device/HidBus.h"
#include "device/UsbDeviceList.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// Model codes CHid::DeviceModel() gives.
constexpr std::uint32_t ModelReceiver = 4096;  // the receiver or a drive-copy model: 64-byte reports
constexpr std::uint32_t ModelOther = 4097;  // the last HID device examined was something else

// What one CHid::ReadHid did.
enum class ChannelRead {
    ReportCame,  // a report reached the destination
    TimedOut,  // nothing came within the read timeout
    NoHandle,  // no read handle is open
    DeviceGone,  // the receiver has been unplugged
    Failed,  // any other failure, or a model whose reports have no length
};

// Every output report carries this id. Input reports are all replies, whatever their id: the
// read passes on what follows the id byte and never looks at the id itself.
constexpr std::uint8_t OutputReportId = 0x81;

// Report lengths, report id included, by model code.
std::size_t OutputReportLength(std::uint32_t deviceModel);
std::size_t InputReportLength(std::uint32_t deviceModel);

// 4096 when the table names these ids as the receiver's, else 4097.
std::uint32_t ClassifyHidDevice(const DeviceTable& table, std::uint16_t vendorId, std::uint16_t productId);

// Lock order. A thread holding one of these guards takes only guards further down the list,
// so the two workers and the GUI thread can never wait on each other in a circle:
//   1. the dispatch guard  the engine's CDispatchArea: one worker pass (read into its input
//                          report, dispatch, poll) or channel open at a time
//   2. the frame guard     the frame assembly area in protocol/Frames.cpp: a frame is built,
//                          cut into reports and written as one step
//   3. the write guard     CHid::m_WriteMutex: OutputReport filled and written as one step
//                          (the read guard, CHid::m_ReadMutex, stands at the same level for reads)
//   4. the handle guard    CHid::m_HandleMutex: the current pair of handles and its generation
// Apart from these, CHid::m_ScanMutex (one scan at a time) is never taken under any of them;
// under it a scan takes the watch guard (m_WatchMutex). The path guard (m_PathMutex) and the
// failure guard (m_FailureMutex) are leaves: nothing is taken while they are held.

class CHid {
public:
    // The discovery classifies the devices with table, the table in force.
    CHid(IHidBus& bus, IUsbDeviceList& usbDevices, IDeviceWatcher& watcher, DeviceTable table);
    virtual ~CHid();
    CHid(const CHid&) = delete;
    CHid& operator=(const CHid&) = delete;

    // --- report channel ---
    // 1 when both handles to the receiver the last scan found are open, else 0.
    [[nodiscard]] int OpenHidByPath();
    void SetReadTimeout(std::uint32_t milliseconds);
    std::uint32_t ReadTimeout() const;
    // Reads one input report and copies what follows its id into destination (the model's
    // input report length less one byte); destination is untouched unless a report came.
    [[nodiscard]] ChannelRead ReadHid(std::uint8_t* destination);
    // 1 when the output report (the model's length) was written, else 0.
    [[nodiscard]] int WriteHid(const std::uint8_t* payload, std::uint8_t length);

    // True once a read or write has seen the open receiver unplugged (until the next open).
    bool DeviceGone() const;
    // Closing: a read or write on the open pair that waits on the device ends at once and
    // fails, and so does every later one on that pair.
    void StopIo();

    // --- discovery ---
    // 1 when a drive-copy model or the receiver is attached; DriveCopyMode(), DeviceFound()
    // and DeviceModel() say which.
    int FindUpdateDevice();
    [[nodiscard]] bool OpenHidDevice(std::unique_ptr<IHidHandle>& handle);
    bool RegisterArrivalNotification();

    // The window told of the watcher once watching starts; set before the first scan.
    void SetNotifyWindow(IDeviceNotifyWindow* window);
    // Starts watching device changes and hands the watcher to the notify window, once; true while
    // watching. The window calls it before its first scan: it must hear of every device node
    // change from the start (the system tells every window of those), also while a
    // drive-copy model keeps the HID registration from being made.
    bool WatchDeviceChanges();

    // --- guarded state, read through copies taken under its guard ---
    // m_DevicePath, safe while another thread scans.
    std::string DevicePath() const;

    // --- why things failed ---
    // The last failure of an open, a read or a write on the channel, or of a scan that saw the
    // receiver's node but could not open it. Kind None until something fails.
    HidFailure LastFailure() const;
    // Why the last HID scan did not find the receiver although a node with its ids is listed
    // (for instance PermissionDenied without the udev rule). Kind None when the receiver was
    // found, when no node with its ids is listed, and after a scan that took the drive-copy path.
    HidFailure ScanFailure() const;

    // --- what the last scan found (any thread) ---
    // The model code of the receiver, or of the last HID device a scan examined (0 before any);
    // it sets the report lengths.
    std::uint32_t DeviceModel() const;
    // A drive-copy model is attached: the update copies to its drive instead of using HID.
    bool DriveCopyMode() const;
    // The last scan that looked for the receiver found it.
    bool DeviceFound() const;

private:
    using HandlePtr = std::shared_ptr<IHidHandle>;

    // The current pair, taken under m_HandleMutex. A caller keeps its copy for the whole
    // read or write, so a pair replaced meanwhile is only closed once that call is over.
    HandlePtr CurrentWriteHandle(std::uint64_t& generation) const;
    HandlePtr CurrentReadHandle(std::uint64_t& generation) const;
    void NoteGone(std::uint64_t generation);
    void NoteFailure(HidFailure failure);

    // Process-wide model state; one CHid exists per process.
    std::atomic<std::uint32_t> m_DeviceModel{0};
    std::atomic<bool> m_bDriveCopyMode{false};
    std::atomic<bool> m_bDeviceFound{false};
    std::atomic<std::uint32_t> m_ReadTimeout{0};

    const DeviceTable m_Table;
    IHidBus& m_Bus;
    IUsbDeviceList& m_UsbDevices;
    IDeviceWatcher& m_Watcher;

    // Two handles as on the original platform: hidapi is not safe for a read and a write on
    // one handle at the same time, so the reader and the writer never share a handle.
    mutable std::mutex m_HandleMutex;
    HandlePtr m_hWriteHandle;  // guarded by m_HandleMutex
    HandlePtr m_hReadHandle;  // guarded by m_HandleMutex
    std::uint64_t m_HandleGeneration = 0;  // guarded by m_HandleMutex; counts opens

    mutable std::mutex m_WriteMutex;  // one writer: fill OutputReport and write it as one step
    std::array<std::uint8_t, 128> m_OutputReport{};  // guarded by m_WriteMutex
    std::mutex m_ReadMutex;  // one reader: read a report and copy it into the destination

    mutable std::mutex m_PathMutex;
    std::string m_DevicePath;  // guarded by m_PathMutex

    mutable std::mutex m_ScanMutex;  // one scan at a time (GUI thread and the update worker)
    std::uint32_t m_bNotifyRegistered = 0;  // guarded by m_ScanMutex

    mutable std::mutex m_WatchMutex;
    bool m_bWatching = false;  // guarded by m_WatchMutex
    IDeviceWatcher* m_hDevNotify = nullptr;  // guarded by m_WatchMutex
    IDeviceNotifyWindow* m_hNotifyWnd = nullptr;  // guarded by m_WatchMutex

    mutable std::mutex m_FailureMutex;
    HidFailure m_LastFailure;  // guarded by m_FailureMutex
    HidFailure m_ScanFailure;  // guarded by m_FailureMutex

    std::atomic<bool> m_bGone{false};
};
