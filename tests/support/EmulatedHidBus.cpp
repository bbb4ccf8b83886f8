/*
 * Keeps a list of fake interfaces and hands out handles to them. Open looks the path up, checks
 * the failure knobs in a fixed order, connects to the receiver if there is one, and wraps the
 * result in a BusHandle, which passes calls on or, without a receiver, plays a mute device. The
 * bus mutex guards the list and the attempt counts, while the open-handle counter is an atomic
 * shared with the handles. Bus methods may take a receiver's lock while holding the bus lock, so
 * code running under a receiver's lock must not wait for the bus.
 */
#include "tests/support/EmulatedHidBus.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Per thread, as the real bus keeps it: a scan and a worker's open do not share a reason.
thread_local HidFailure lastOpenFailure;

// Wraps the device side of a handle with the interface's ids and the open count.
class BusHandle : public IHidHandle {
public:
    // Copies the ids and the attribute knob out of the interface, so the handle does not depend on
    // a list entry that may be moved or erased.
    BusHandle(std::unique_ptr<IHidHandle> inner, const EmulatedInterface& interface,
              std::shared_ptr<std::atomic<std::size_t>> openHandles)
        : m_Inner(std::move(inner))
        , m_VendorId(interface.vendorId)
        , m_ProductId(interface.productId)
        , m_AttributesFail(interface.attributesFail)
        , m_OpenHandles(std::move(openHandles))
    {
        ++*m_OpenHandles;
    }
    ~BusHandle() override
    {
        // The receiver side is closed before the count drops, so a test that sees zero knows these
        // connections are gone from the receivers too.
        m_Inner.reset();
        --*m_OpenHandles;
    }
    BusHandle(const BusHandle&) = delete;
    BusHandle& operator=(const BusHandle&) = delete;

    HidWriteResult Write(const std::uint8_t* report, std::size_t length) override
    {
        return m_Inner ? m_Inner->Write(report, length) : HidWriteResult::Written;
    }
    HidReadResult Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& length, int timeoutMs) override
    {
        if (m_Inner)
            return m_Inner->Read(buffer, capacity, length, timeoutMs);
        // A plain device never sends anything.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(timeoutMs, 0)));
        // The whole timeout has been slept by now, so a caller polling in a loop does not spin
        // unless it passes zero or less; length is left untouched.
        return HidReadResult::Timeout;
    }
    HidFailure LastFailure() const override { return m_Inner ? m_Inner->LastFailure() : HidFailure{}; }
    bool GetAttributes(std::uint16_t& vendorId, std::uint16_t& productId) override
    {
        if (m_AttributesFail)
            return false;
        vendorId = m_VendorId;
        productId = m_ProductId;
        return true;
    }

private:
    std::unique_ptr<IHidHandle> m_Inner;  // null for a plain device
    std::uint16_t m_VendorId;
    std::uint16_t m_ProductId;
    bool m_AttributesFail;
    std::shared_ptr<std::atomic<std::size_t>> m_OpenHandles;
};

}  // namespace

void EmulatedHidBus::AddInterface(EmulatedInterface interface)
{
    std::lock_guard lock(m_Mutex);
    m_Interfaces.push_back(std::move(interface));
}

std::shared_ptr<EmulatedReceiver> EmulatedHidBus::AddReceiver(const std::string& path, std::uint16_t vendorId,
                                                              std::uint16_t productId)
{
    auto receiver = std::make_shared<EmulatedReceiver>();
    AddInterface({path, vendorId, productId, receiver});
    return receiver;
}

void EmulatedHidBus::AddPlainDevice(const std::string& path, std::uint16_t vendorId, std::uint16_t productId)
{
    AddInterface({path, vendorId, productId, nullptr});
}

void EmulatedHidBus::RemoveInterface(const std::string& path)
{
    std::lock_guard lock(m_Mutex);
    // Drops every entry with this path. Handles already open go on working, since they hold their
    // own share of the receiver.
    std::erase_if(m_Interfaces, [&](const EmulatedInterface& i) { return i.path == path; });
}

void EmulatedHidBus::SetOpenFails(const std::string& path, bool fails)
{
    std::lock_guard lock(m_Mutex);
    // Sets the knob on every entry with this path. An unknown path changes nothing, so the
    // interface has to be added first.
    for (auto& interface : m_Interfaces)
        if (interface.path == path)
            interface.openFails = fails;
}

void EmulatedHidBus::SetOpenDenied(const std::string& path, bool denied)
{
    std::lock_guard lock(m_Mutex);
    for (auto& interface : m_Interfaces)
        if (interface.path == path)
            interface.openDenied = denied;
}

void EmulatedHidBus::LimitOpens(const std::string& path, std::size_t opens)
{
    std::lock_guard lock(m_Mutex);
    // Replaces what was left of an earlier limit. With opens = 1 the next Open lowers it to 0 and
    // goes on, and the one after that is refused.
    for (auto& interface : m_Interfaces)
        if (interface.path == path)
            interface.opensLeft = opens;
}

std::size_t EmulatedHidBus::OpenAttempts(const std::string& path) const
{
    std::lock_guard lock(m_Mutex);
    for (const auto& [attempted, count] : m_OpenAttempts)
        if (attempted == path)
            return count;
    // A path that was never tried has no entry; Open adds one even when no interface has that
    // path.
    return 0;
}

std::vector<std::string> EmulatedHidBus::EnumerateInterfaces()
{
    std::lock_guard lock(m_Mutex);
    std::vector<std::string> paths;
    for (const auto& interface : m_Interfaces)
        if (!interface.receiver || interface.receiver->Plugged())
            paths.push_back(interface.path);
    return paths;
}

std::vector<ListedHidInterface> EmulatedHidBus::ListInterfaces()
{
    std::lock_guard lock(m_Mutex);
    std::vector<ListedHidInterface> listed;
    // The ids come from the entry itself, so an interface with attributesFail is still listed with
    // them.
    for (const auto& interface : m_Interfaces)
        if (!interface.receiver || interface.receiver->Plugged())
            listed.push_back({interface.path, true, interface.vendorId, interface.productId});
    return listed;
}

HidFailure EmulatedHidBus::LastOpenFailure() const
{
    return lastOpenFailure;
}

std::unique_ptr<IHidHandle> EmulatedHidBus::Open(const std::string& path)
{
    std::lock_guard lock(m_Mutex);
    auto attempts = std::find_if(m_OpenAttempts.begin(), m_OpenAttempts.end(),
                                 [&](const auto& entry) { return entry.first == path; });
    if (attempts == m_OpenAttempts.end())
        m_OpenAttempts.emplace_back(path, 1);
    else
        ++attempts->second;

    const auto interface = std::find_if(m_Interfaces.begin(), m_Interfaces.end(),
                                        [&](const EmulatedInterface& i) { return i.path == path; });
    // The texts read as hidapi's do on a hidraw node.
    const std::string reason = "Failed to open a device with path '" + path + "': ";
    if (interface == m_Interfaces.end()) {
        lastOpenFailure = {HidFailureKind::NotFound, reason + "No such file or directory"};
        return nullptr;
    }
    if (interface->openDenied) {
        lastOpenFailure = {HidFailureKind::PermissionDenied, reason + "Permission denied"};
        return nullptr;
    }
    if (interface->opensLeft && *interface->opensLeft == 0) {
        lastOpenFailure = {HidFailureKind::Other, reason + "Input/output error"};
        return nullptr;
    }
    // Spent before the checks below, so an open that then fails through openFails or an unplugged
    // receiver still uses one up, while a denied one does not.
    if (interface->opensLeft)
        --*interface->opensLeft;
    if (interface->openFails) {
        lastOpenFailure = {HidFailureKind::Other, reason + "Input/output error"};
        return nullptr;
    }
    std::unique_ptr<IHidHandle> inner;
    if (interface->receiver) {
        inner = interface->receiver->Connect();
        // Tested inside this branch because a null inner is normal for a plain device and an error
        // only when a receiver was asked.
        if (!inner) {  // unplugged
            lastOpenFailure = {HidFailureKind::NotFound, reason + "No such device"};
            return nullptr;
        }
    }
    // Clears the reason an earlier failed open left on this thread.
    lastOpenFailure = {};
    return std::make_unique<BusHandle>(std::move(inner), *interface, m_OpenHandles);
}
