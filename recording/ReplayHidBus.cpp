/*
 * Plays a recorded device exchange back through the HID bus and USB list interfaces. Construction
 * translates the recorded ids to the table in force and cuts the reports into steps, each a
 * written report with the replies that followed it. A Write equal to the next step's report queues
 * that step's replies, and Read takes them from the queue, waiting as for a device. Bus, handles
 * and USB list share one State, whose mutex guards what changes; the exchange and the steps stay
 * fixed after construction. The first differing write ends the replay for every handle.
 */
#include "recording/ReplayHidBus.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

// Per thread, as the machine's bus keeps it: a scan and a worker's open do not share a reason.
thread_local HidFailure lastOpenFailure;

// One recorded written report and the replies recorded after it, up to the next one.
struct Step {
    const RecordedReport* write = nullptr;  // null for the replies before the first write
    std::vector<const RecordedReport*> replies;
};

struct Ready {
    Clock::time_point at;
    const RecordedReport* reply;
};

// Two scans asked for four times give the first, then the second three times. Callers hold the
// State's mutex, as next is a counter shared between threads.
template <typename T>
T Nth(const std::vector<T>& scans, std::size_t& next)
{
    if (scans.empty())
        return {};
    return scans[std::min(next++, scans.size() - 1)];
}

// A recording taken with another device table (a receiver on a desk, the placeholder ids of a
// test build) shows its devices under the ids of the table in force: the receiver as the
// receiver, the n-th drive-copy model as the n-th.
class IdTranslation {
public:
    IdTranslation(const nlohmann::json& header, const DeviceTable& now)
    {
        // Without a table or a valid vendor id in the header m_Vendor stays empty, and Apply then
        // leaves the ids as recorded.
        const auto table = header.find("deviceTable");
        if (table == header.end() || !table->is_object())
            return;
        const auto id = [&](const char* name) -> std::optional<std::uint16_t> {
            const auto it = table->find(name);
            if (it == table->end() || !it->is_number_unsigned() || it->get<std::uint64_t>() > 0xFFFF)
                return std::nullopt;
            return static_cast<std::uint16_t>(it->get<std::uint64_t>());
        };
        const auto vendor = id("vendorId");
        if (!vendor)
            return;
        m_Vendor = {*vendor, now.vendorId};
        if (const auto receiver = id("receiverProductId"))
            m_Products.push_back({*receiver, now.receiverProductId});
        const auto driveCopy = table->find("driveCopyProductIds");
        // Pairs go by position, up to the shorter list; an entry that is no valid id is skipped
        // without shifting those after it.
        if (driveCopy != table->end() && driveCopy->is_array())
            for (std::size_t i = 0; i < driveCopy->size() && i < now.driveCopyProductIds.size(); ++i)
                if ((*driveCopy)[i].is_number_unsigned() && (*driveCopy)[i].get<std::uint64_t>() <= 0xFFFF)
                    m_Products.push_back(
                        {static_cast<std::uint16_t>((*driveCopy)[i].get<std::uint64_t>()), now.driveCopyProductIds[i]});
    }

    void Apply(std::uint16_t& vendorId, std::uint16_t& productId) const
    {
        if (!m_Vendor || vendorId != m_Vendor->first)
            return;
        for (const auto& [recorded, now] : m_Products)
            if (productId == recorded) {
                vendorId = m_Vendor->second;
                productId = now;
                // Stopping at the first hit keeps an id from being translated twice: with the
                // pairs 1 to 2 and 2 to 3, a recorded 1 must end as 2.
                return;
            }
    }

    void Apply(RecordedExchange& exchange) const
    {
        for (auto& scan : exchange.usbScans)
            for (UsbDeviceIds& ids : scan)
                Apply(ids.vendorId, ids.productId);
        for (auto& scan : exchange.hidScans)
            for (ListedHidInterface& listed : scan)
                if (listed.idsKnown)
                    Apply(listed.vendorId, listed.productId);
        for (RecordedAttributes& attributes : exchange.attributes)
            if (attributes.known)
                Apply(attributes.vendorId, attributes.productId);
    }

private:
    std::optional<std::pair<std::uint16_t, std::uint16_t>> m_Vendor;  // recorded, in force
    std::vector<std::pair<std::uint16_t, std::uint16_t>> m_Products;  // recorded, in force
};

RecordedExchange InForce(RecordedExchange exchange, const DeviceTable& table)
{
    IdTranslation(exchange.header, table).Apply(exchange);
    return exchange;
}

}  // namespace

// Held by shared_ptr from the bus, its USB list and each handle, so a handle can outlive the bus.
// The steps and the ready queue point into exchange.reports; the pointers stay valid because
// exchange is const and a State, holding a mutex, cannot be moved.
struct CReplayHidBus::State {
    State(const RecordedExchange& recorded, const DeviceTable& table, ReplayTiming timing, std::vector<Report> free)
        : exchange(InForce(recorded, table))
        , timing(timing)
        , freeReports(std::move(free))
    {
        // Step 0 has no write, so a recording that begins with a read still has a step to put it
        // in.
        steps.push_back({});
        for (const RecordedReport& report : exchange.reports) {
            // A recorded free report opens no step: the replies after it join the step before and
            // are released without waiting for it to be written again.
            if (report.write && !IsFree(report.bytes))
                steps.push_back({&report, {}});
            else if (!report.write)
                steps.back().replies.push_back(&report);
        }
        Release(steps.front(), Clock::now());
    }

    bool IsFree(const Report& report) const
    {
        return std::find(freeReports.begin(), freeReports.end(), report) != freeReports.end();
    }

    // Called with mutex held.
    void Release(const Step& step, Clock::time_point written)
    {
        const std::int64_t from = step.write != nullptr ? step.write->offsetUs : 0;
        for (const RecordedReport* reply : step.replies) {
            // With Recorded timing, a write at 1000 us and its reply at 3500 us make the reply due
            // 2500 us after the replayed write. For step 0 the gap counts from the recording's
            // start. A reply stamped before its write gets a gap of 0.
            const auto gap = std::chrono::microseconds(std::max<std::int64_t>(0, reply->offsetUs - from));
            ready.push_back({timing == ReplayTiming::Recorded ? written + gap : written, reply});
        }
        changed.notify_all();
    }

    HidWriteResult Write(const std::uint8_t* report, std::size_t length)
    {
        const Report bytes(report, report + length);
        std::lock_guard lock(mutex);
        // Kept before the checks, so Written() also lists free reports and those refused after the
        // end.
        written.push_back(bytes);
        if (mismatch || gone)
            return HidWriteResult::Gone;
        // Free reports do not move nextStep, so they may come at any point and any number of times
        // while the replay lasts.
        if (IsFree(bytes))
            return HidWriteResult::Written;
        if (nextStep >= steps.size()) {
            End({0, {}, bytes, 0});
            return HidWriteResult::Gone;
        }
        const Step& step = steps[nextStep];
        const Report& expected = step.write->bytes;
        if (bytes != expected) {
            // Both ends are passed, so the lengths may differ: if 64 bytes are expected and only
            // the first 10 of them are written, the offset is 10.
            const auto differs = std::mismatch(expected.begin(), expected.end(), bytes.begin(), bytes.end());
            End({step.write->event, expected, bytes, static_cast<std::size_t>(differs.first - expected.begin())});
            return HidWriteResult::Gone;
        }
        // The step counts as matched and its replies are released even when the recorded write
        // failed; the recorded result is returned below.
        ++nextStep;
        Release(step, Clock::now());
        if (step.write->writeResult != HidWriteResult::Written)
            failure = {step.write->writeResult == HidWriteResult::Gone ? HidFailureKind::Unplugged
                                                                       : HidFailureKind::Other,
                       step.write->reason};
        // Later writes are refused, but Read still hands out the replies already queued before it
        // reports Gone.
        if (step.write->writeResult == HidWriteResult::Gone)
            gone = true;
        return step.write->writeResult;
    }

    // Called with mutex held: the replay ends as a receiver that died.
    void End(ReplayMismatch found)
    {
        mismatch = std::move(found);
        failure = {HidFailureKind::Unplugged, "the written report differs from the recording"};
        changed.notify_all();
    }

    HidReadResult Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& length, int timeoutMs)
    {
        std::unique_lock lock(mutex);
        // A timeout of 0 or less puts the deadline at now: the queue is still looked at once, and
        // a reply that is due wins over the timeout.
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        for (;;) {
            // Comes before the queue, unlike the check of gone: after a mismatch, replies still
            // queued are not served.
            if (mismatch)
                return HidReadResult::Gone;
            const Clock::time_point now = Clock::now();
            Clock::time_point wake = deadline;
            if (!ready.empty()) {
                // Only the front is looked at, so replies keep their queued order even when one
                // behind it is due sooner.
                if (ready.front().at <= now) {
                    const RecordedReport& reply = *ready.front().reply;
                    ready.pop_front();
                    return Serve(reply, buffer, capacity, length);
                }
                wake = std::min(wake, ready.front().at);
            } else if (gone) {
                return HidReadResult::Gone;
            }
            if (now >= deadline)
                return HidReadResult::Timeout;
            // Waiting gives up the mutex, so a Write on another thread can queue replies. The loop
            // then checks everything again, which also covers a wakeup without cause.
            changed.wait_until(lock, wake);
        }
    }

    // Called with mutex held.
    HidReadResult Serve(const RecordedReport& reply, std::uint8_t* buffer, std::size_t capacity, std::size_t& length)
    {
        if (reply.readResult == HidReadResult::Report) {
            // A report longer than the buffer is cut to its capacity; length is set for reports
            // only, not for a failure.
            length = std::min(capacity, reply.bytes.size());
            std::memcpy(buffer, reply.bytes.data(), length);
            return HidReadResult::Report;
        }
        failure = {reply.readResult == HidReadResult::Gone ? HidFailureKind::Unplugged : HidFailureKind::Other,
                   reply.reason};
        if (reply.readResult == HidReadResult::Gone)
            gone = true;
        return reply.readResult;
    }

    const RecordedExchange exchange;
    const ReplayTiming timing;
    const std::vector<Report> freeReports;
    std::vector<Step> steps;  // steps[0]: the replies before the first written report

    mutable std::mutex mutex;
    std::condition_variable changed;
    // Starts at 1 because the constructor has already released step 0.
    std::size_t nextStep = 1;  // guarded by mutex
    std::deque<Ready> ready;  // guarded by mutex
    bool gone = false;  // guarded by mutex
    std::optional<ReplayMismatch> mismatch;  // guarded by mutex
    HidFailure failure;  // guarded by mutex
    std::vector<Report> written;  // guarded by mutex
    std::size_t hidScans = 0;  // guarded by mutex
    std::size_t pathScans = 0;  // guarded by mutex
    std::size_t usbScans = 0;  // guarded by mutex
};

namespace {

// Writes and reads go to the one shared State whatever the path; m_Path matters only for the ids.
class ReplayHandle : public IHidHandle {
public:
    ReplayHandle(std::shared_ptr<CReplayHidBus::State> state, std::string path)
        : m_State(std::move(state))
        , m_Path(std::move(path))
    {
    }

    HidWriteResult Write(const std::uint8_t* report, std::size_t length) override
    {
        return m_State->Write(report, length);
    }

    HidReadResult Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& length, int timeoutMs) override
    {
        return m_State->Read(buffer, capacity, length, timeoutMs);
    }

    bool GetAttributes(std::uint16_t& vendorId, std::uint16_t& productId) override
    {
        // The ids read through a handle of this path, or else the ids it was listed with.
        for (const RecordedAttributes& attributes : m_State->exchange.attributes)
            if (attributes.path == m_Path) {
                vendorId = attributes.vendorId;
                productId = attributes.productId;
                // The first recorded entry for the path decides, even if its ids were not known;
                // the listing is used only when there is no entry. No lock is taken, as exchange
                // is const.
                return attributes.known;
            }
        for (const auto& scan : m_State->exchange.hidScans)
            for (const ListedHidInterface& listed : scan)
                if (listed.path == m_Path && listed.idsKnown) {
                    vendorId = listed.vendorId;
                    productId = listed.productId;
                    return true;
                }
        return false;
    }

    HidFailure LastFailure() const override
    {
        std::lock_guard lock(m_State->mutex);
        // There is one reason for the whole State, so a later failure on another handle replaces
        // it.
        return m_State->failure;
    }

private:
    std::shared_ptr<CReplayHidBus::State> m_State;
    std::string m_Path;
};

class ReplayUsbDeviceList : public IUsbDeviceList {
public:
    explicit ReplayUsbDeviceList(std::shared_ptr<CReplayHidBus::State> state)
        : m_State(std::move(state))
    {
    }

    std::vector<UsbDeviceIds> PresentDevices() override
    {
        std::lock_guard lock(m_State->mutex);
        return Nth(m_State->exchange.usbScans, m_State->usbScans);
    }

private:
    std::shared_ptr<CReplayHidBus::State> m_State;
};

}  // namespace

CReplayHidBus::CReplayHidBus(const RecordedExchange& exchange, const DeviceTable& inForce, ReplayTiming timing,
                             std::vector<Report> freeReports)
    : m_State(std::make_shared<State>(exchange, inForce, timing, std::move(freeReports)))
    , m_UsbDevices(std::make_unique<ReplayUsbDeviceList>(m_State))
{
}

CReplayHidBus::~CReplayHidBus() = default;

std::vector<std::string> CReplayHidBus::EnumerateInterfaces()
{
    std::lock_guard lock(m_State->mutex);
    if (!m_State->exchange.hidPathScans.empty())
        return Nth(m_State->exchange.hidPathScans, m_State->pathScans);
    std::vector<std::string> paths;
    // Without path scans the paths come from the interface scans, counted by pathScans so that
    // ListInterfaces keeps its own place in them.
    for (const ListedHidInterface& listed : Nth(m_State->exchange.hidScans, m_State->pathScans))
        paths.push_back(listed.path);
    return paths;
}

std::vector<ListedHidInterface> CReplayHidBus::ListInterfaces()
{
    std::lock_guard lock(m_State->mutex);
    return Nth(m_State->exchange.hidScans, m_State->hidScans);
}

std::unique_ptr<IHidHandle> CReplayHidBus::Open(const std::string& path)
{
    // What the recording's opens of this path came to, whichever order the threads open in: it
    // opens if it opened once (until the device has gone), else it fails as it first failed.
    bool opened = false;
    std::optional<HidFailure> failed;
    for (const RecordedOpen& open : m_State->exchange.opens) {
        if (open.path != path)
            continue;
        opened = opened || open.opened;
        if (!open.opened && !failed)
            failed = open.failure;
    }
    bool gone = false;
    {
        std::lock_guard lock(m_State->mutex);
        gone = m_State->gone || m_State->mismatch.has_value();
    }
    if (opened && !gone) {
        lastOpenFailure = {};
        return std::make_unique<ReplayHandle>(m_State, path);
    }
    // A path that did open in the recording fails here only because the device has gone or the
    // replay has ended, and then as NotFound, not with an earlier recorded failure.
    lastOpenFailure = failed && !opened ? *failed : HidFailure{HidFailureKind::NotFound, "no such device: " + path};
    return nullptr;
}

HidFailure CReplayHidBus::LastOpenFailure() const
{
    // Must be asked on the thread that called Open; another thread sees its own last reason.
    return lastOpenFailure;
}

IUsbDeviceList& CReplayHidBus::UsbDevices() const
{
    return *m_UsbDevices;
}

std::optional<ReplayMismatch> CReplayHidBus::Mismatch() const
{
    std::lock_guard lock(m_State->mutex);
    return m_State->mismatch;
}

std::vector<CReplayHidBus::Report> CReplayHidBus::Written() const
{
    std::lock_guard lock(m_State->mutex);
    return m_State->written;
}

std::size_t CReplayHidBus::MatchedWrites() const
{
    std::lock_guard lock(m_State->mutex);
    // Step 0 holds no write, hence the one less: after two matched writes nextStep is 3.
    return m_State->nextStep - 1;
}

std::size_t CReplayHidBus::RecordedWrites() const
{
    // Free reports have no step and are not counted, so MatchedWrites() reaches this number once
    // every other recorded write has been matched. The steps do not change after construction, so
    // no lock is taken.
    return m_State->steps.size() - 1;
}
