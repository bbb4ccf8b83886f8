// CHid's discovery: is a drive-copy model present, is the receiver present, which model.
#include "device/Hid.h"
#include "device/UpdateDeviceList.h"

#include <algorithm>

std::uint32_t ClassifyHidDevice(const DeviceTable& table, std::uint16_t vendorId, std::uint16_t productId)
{
    return table.IsReceiver(vendorId, productId) ? ModelReceiver : ModelOther;
}

int CHid::FindUpdateDevice()
{
    // Scans come from the GUI thread and from the update worker's end; one at a time keeps
    // the registration to exactly one.
    std::lock_guard scan(m_ScanMutex);

    const std::vector<UsbDeviceIds> devices = m_UsbDevices.PresentDevices();
    m_bDriveCopyMode = std::any_of(devices.begin(), devices.end(),
                                   [this](const UsbDeviceIds& ids) { return IsDriveCopyModel(m_Table, ids); });
    if (m_bDriveCopyMode) {
        m_DeviceModel = ModelReceiver;
        std::lock_guard lock(m_FailureMutex);
        m_ScanFailure = {};
        return 1;
    }

    std::unique_ptr<IHidHandle> handle;
    const bool found = OpenHidDevice(handle);

    if (m_bNotifyRegistered == 0) {
        RegisterArrivalNotification();
        m_bNotifyRegistered = 1;  // a failed registration is not retried
    }

    // Discovery only looks: the handle that identified the receiver is closed here.
    handle.reset();
    m_bDeviceFound = found;
    return found ? 1 : 0;
}

bool CHid::OpenHidDevice(std::unique_ptr<IHidHandle>& handle)
{
    handle.reset();
    // DeviceModel selects the report length of writes that may be running meanwhile, so it
    // is assigned once, after the walk.
    std::uint32_t lastModel = 0;
    // Why the receiver's node, listed with its ids, could not be opened: the first such
    // reason is kept, so the user hears of it instead of seeing a receiver that is "not there".
    HidFailure receiverFailure;
    for (const ListedHidInterface& listed : m_Bus.ListInterfaces()) {
        const std::string& path = listed.path;
        std::unique_ptr<IHidHandle> candidate = m_Bus.Open(path);
        if (!candidate) {
            if (ListedAsReceiver(m_Table, listed) && receiverFailure.kind == HidFailureKind::None) {
                receiverFailure = m_Bus.LastOpenFailure();
                if (receiverFailure.kind == HidFailureKind::None)
                    receiverFailure.kind = HidFailureKind::Other;
                if (receiverFailure.text.empty())
                    receiverFailure.text = "cannot open " + path;
            }
            continue;
        }

        std::uint16_t vendorId = 0;
        std::uint16_t productId = 0;
        // An interface whose ids cannot be read was examined but is never the receiver.
        lastModel = candidate->GetAttributes(vendorId, productId) ? ClassifyHidDevice(m_Table, vendorId, productId)
                                                                  : ModelOther;
        if (lastModel == ModelReceiver) {
            {
                std::lock_guard lock(m_PathMutex);
                m_DevicePath = path;
            }
            handle = std::move(candidate);
            m_DeviceModel = ModelReceiver;
            std::lock_guard lock(m_FailureMutex);
            m_ScanFailure = {};
            return true;
        }
    }
    if (lastModel != 0)
        m_DeviceModel = lastModel;
    std::lock_guard lock(m_FailureMutex);
    if (receiverFailure.kind != HidFailureKind::None)
        m_LastFailure = receiverFailure;
    m_ScanFailure = std::move(receiverFailure);
    return false;
}

bool CHid::RegisterArrivalNotification()
{
    // HID arrivals and removals come through the same watcher as every other device change.
    if (!WatchDeviceChanges())
        return false;
    std::lock_guard lock(m_WatchMutex);
    m_hDevNotify = &m_Watcher;
    return true;
}

void CHid::SetNotifyWindow(IDeviceNotifyWindow* window)
{
    std::lock_guard lock(m_WatchMutex);
    m_hNotifyWnd = window;
}

bool CHid::WatchDeviceChanges()
{
    std::lock_guard lock(m_WatchMutex);
    if (m_bWatching)
        return true;
    if (!m_Watcher.Start())
        return false;
    m_bWatching = true;
    if (m_hNotifyWnd != nullptr)
        m_hNotifyWnd->ListenForDeviceChanges(m_Watcher);
    return true;
}

std::uint32_t CHid::DeviceModel() const
{
    return m_DeviceModel;
}

bool CHid::DriveCopyMode() const
{
    return m_bDriveCopyMode;
}

bool CHid::DeviceFound() const
{
    return m_bDeviceFound;
}

std::string CHid::DevicePath() const
{
    std::lock_guard lock(m_PathMutex);
    return m_DevicePath;
}
