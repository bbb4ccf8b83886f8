/*
 * Wraps a HID bus, its handles and a USB device list so that each call goes to the real object
 * first and its outcome is then noted as an event. Open hands out a RecordingHandle around the
 * handle it got, with a number that ties later reads, writes and the close to that open. The
 * recorder and the wrapped bus or list are held by reference and must outlive the wrappers; the
 * recorder must also outlive the handles.
 */
#include "recording/RecordingHidBus.h"

#include "recording/RecordingFormat.h"

namespace {

// Owns the wrapped handle, which is never null, as Open returns early when it got none.
class RecordingHandle : public IHidHandle {
public:
    RecordingHandle(std::unique_ptr<IHidHandle> inner, std::uint32_t number, CRecorder& recorder)
        : m_Inner(std::move(inner))
        , m_Number(number)
        , m_Recorder(recorder)
    {
    }
    ~RecordingHandle() override
    {
        // Closed before the event is noted, so the event's time lies after the real close. Left to
        // the member's own destruction, the close would come after its event.
        m_Inner.reset();
        m_Recorder.NoteEvent(RecordedEventName::Close, {{"handle", m_Number}});
    }
    RecordingHandle(const RecordingHandle&) = delete;
    RecordingHandle& operator=(const RecordingHandle&) = delete;

    HidWriteResult Write(const std::uint8_t* report, std::size_t length) override
    {
        const HidWriteResult result = m_Inner->Write(report, length);
        // The failure text is fetched right after the failed call, before another call on the
        // handle can replace it.
        m_Recorder.NoteWrite(m_Number, report, length, result,
                             result == HidWriteResult::Written ? std::string() : m_Inner->LastFailure().text);
        return result;
    }

    HidReadResult Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& length, int timeoutMs) override
    {
        const HidReadResult result = m_Inner->Read(buffer, capacity, length, timeoutMs);
        const bool failed = result == HidReadResult::Gone || result == HidReadResult::Error;
        // The length counts only when a report came, so 0 stands in for whatever the wrapped
        // handle left there. A timeout is an ordinary outcome and carries no reason.
        m_Recorder.NoteRead(m_Number, result, buffer, result == HidReadResult::Report ? length : 0,
                            failed ? m_Inner->LastFailure().text : std::string());
        return result;
    }

    bool GetAttributes(std::uint16_t& vendorId, std::uint16_t& productId) override
    {
        const bool known = m_Inner->GetAttributes(vendorId, productId);
        nlohmann::json fields{{"handle", m_Number}, {"result", known}};
        // The ids are left out when the call failed; the reader asks for them only when "result"
        // is true.
        if (known) {
            fields["vendorId"] = vendorId;
            fields["productId"] = productId;
        }
        m_Recorder.NoteEvent(RecordedEventName::Attributes, std::move(fields));
        return known;
    }

    HidFailure LastFailure() const override { return m_Inner->LastFailure(); }

private:
    std::unique_ptr<IHidHandle> m_Inner;
    std::uint32_t m_Number;
    CRecorder& m_Recorder;
};

}  // namespace

CRecordingHidBus::CRecordingHidBus(IHidBus& inner, CRecorder& recorder)
    : m_Inner(inner)
    , m_Recorder(recorder)
{
}

std::vector<std::string> CRecordingHidBus::EnumerateInterfaces()
{
    std::vector<std::string> paths = m_Inner.EnumerateInterfaces();
    m_Recorder.NoteEvent(RecordedEventName::HidPaths, {{"paths", paths}});
    return paths;
}

std::vector<ListedHidInterface> CRecordingHidBus::ListInterfaces()
{
    std::vector<ListedHidInterface> listed = m_Inner.ListInterfaces();
    nlohmann::json interfaces = nlohmann::json::array();
    for (const ListedHidInterface& i : listed) {
        nlohmann::json item{{"path", i.path}, {"idsKnown", i.idsKnown}};
        // Without known ids the item holds just the path and the flag, so no meaningless numbers
        // enter the recording.
        if (i.idsKnown) {
            item["vendorId"] = i.vendorId;
            item["productId"] = i.productId;
        }
        interfaces.push_back(std::move(item));
    }
    m_Recorder.NoteEvent(RecordedEventName::HidInterfaces, {{"interfaces", std::move(interfaces)}});
    return listed;
}

std::unique_ptr<IHidHandle> CRecordingHidBus::Open(const std::string& path)
{
    std::unique_ptr<IHidHandle> handle = m_Inner.Open(path);
    if (!handle) {
        // Asked for at once, while it still describes this open; the caller can get the same
        // answer through LastOpenFailure.
        const HidFailure failure = m_Inner.LastOpenFailure();
        m_Recorder.NoteEvent(RecordedEventName::Open, {{"path", path},
                                                       {"result", "failed"},
                                                       {"failure", FailureKindName(failure.kind)},
                                                       {"reason", failure.text}});
        return nullptr;
    }
    // Counts successful opens only, from 1: an open, a failed open and another open give handles 1
    // and 2. The counter is atomic, so opens on different threads get different numbers.
    const std::uint32_t number = ++m_Handles;
    // Noted before the caller has the handle, so the open precedes every event with its number.
    // The reader refuses a handle that no earlier line opened.
    m_Recorder.NoteEvent(RecordedEventName::Open, {{"path", path}, {"result", "opened"}, {"handle", number}});
    return std::make_unique<RecordingHandle>(std::move(handle), number, m_Recorder);
}

HidFailure CRecordingHidBus::LastOpenFailure() const
{
    return m_Inner.LastOpenFailure();
}

CRecordingUsbDeviceList::CRecordingUsbDeviceList(IUsbDeviceList& inner, CRecorder& recorder)
    : m_Inner(inner)
    , m_Recorder(recorder)
{
}

std::vector<UsbDeviceIds> CRecordingUsbDeviceList::PresentDevices()
{
    std::vector<UsbDeviceIds> devices = m_Inner.PresentDevices();
    nlohmann::json list = nlohmann::json::array();
    for (const UsbDeviceIds& ids : devices)
        list.push_back({{"vendorId", ids.vendorId}, {"productId", ids.productId}});
    m_Recorder.NoteEvent(RecordedEventName::UsbDevices, {{"devices", std::move(list)}});
    return devices;
}
