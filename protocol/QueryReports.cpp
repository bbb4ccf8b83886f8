/*
 * Builds the poll and version query by running the real frame builders against an in-memory
 * channel and recording what reaches its handle. The first call opens that channel, sends both
 * frames and caches the recorded reports; later calls return copies of the cached list. Opening
 * must succeed before anything is sent, otherwise the cached list is empty for the rest of the
 * process.
 */
#include "protocol/QueryReports.h"

#include "device/Hid.h"
#include "protocol/Frames.h"

#include <mutex>

namespace {

using Report = std::vector<std::uint8_t>;

// One receiver that keeps what is written to it: the frame builders write through a real
// channel, so the reports are the ones an update sends.
class CapturingBus : public IHidBus, public IDeviceWatcher {
public:
    std::vector<std::string> EnumerateInterfaces() override { return {"query-reports"}; }
    std::unique_ptr<IHidHandle> Open(const std::string& /*path*/) override
    {
        return std::make_unique<Handle>(m_Written);
    }
    bool Start() override { return false; }
    void Stop() override {}
    int Descriptor() const override { return -1; }
    void SetEventsWaitingHandler(std::function<void()> /*handler*/) override {}
    std::vector<std::uint32_t> TakeEvents() override { return {}; }

    std::vector<Report> m_Written;

private:
    class Handle : public IHidHandle {
    public:
        explicit Handle(std::vector<Report>& written)
            : m_Written(written)
        {
        }
        HidWriteResult Write(const std::uint8_t* report, std::size_t length) override
        {
            // Copies the bytes, so a recorded report does not change when the caller reuses its
            // buffer for the next frame.
            m_Written.emplace_back(report, report + length);
            return HidWriteResult::Written;
        }
        HidReadResult Read(std::uint8_t*, std::size_t, std::size_t&, int) override { return HidReadResult::Timeout; }
        bool GetAttributes(std::uint16_t& vendorId, std::uint16_t& productId) override
        {
            // The ids come from the same table that Capture gives the channel, so the two agree.
            const DeviceTable table = BuiltInDeviceTable();
            vendorId = table.vendorId;
            productId = table.receiverProductId;
            return true;
        }

    private:
        std::vector<Report>& m_Written;
    };
};

class NoUsbDevices : public IUsbDeviceList {
public:
    std::vector<UsbDeviceIds> PresentDevices() override { return {}; }
};

std::vector<Report> Capture()
{
    // Declared before the channel so that it is destroyed after it: handles write into m_Written
    // by reference.
    CapturingBus bus;
    NoUsbDevices usb;
    CHid hid(bus, usb, bus, BuiltInDeviceTable());
    std::unique_ptr<IHidHandle> found;
    if (!hid.OpenHidDevice(found) || hid.OpenHidByPath() == 0)
        return {};
    SendCommand(hid, TransportCode, PollCommand, 0);
    // Null data with length 0 selects the five-byte short frame, so WriteHid is handed 05 00 16 01
    // 00 04, the last byte being the subcommand.
    SendDataFrame(hid, TransportCode, SubcommandVersionQuery, nullptr, 0);
    return bus.m_Written;
}

}  // namespace

std::vector<std::vector<std::uint8_t>> QueryReports()
{
    // Initialisation of a local static runs once even when several threads make the first call
    // together.
    static const std::vector<Report> reports = Capture();
    return reports;
}
