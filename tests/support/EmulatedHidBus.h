#pragma once
// The emulated HID bus: the interfaces a test attaches, each either backed by an
// EmulatedReceiver or a plain device (writes are taken, reads time out). Knobs make an
// interface fail to open (for no stated reason, or because this user may not open it, as a
// hidraw node without the udev rule) or fail to give its ids; OpenHandleCount tells whether
// anything is still open. The listing gives every interface's ids without opening it, as
// hidapi's enumeration does. Thread-safe.
#include "device/HidBus.h"
#include "tests/support/EmulatedReceiver.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct EmulatedInterface {
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::shared_ptr<EmulatedReceiver> receiver;  // null: a plain device
    bool openFails = false;  // the open fails without a reason the program can act on
    bool attributesFail = false;
    bool openDenied = false;  // the node exists but may not be opened (EACCES)
    std::optional<std::size_t> opensLeft = std::nullopt;  // set: only this many more opens succeed
};

class EmulatedHidBus : public IHidBus {
public:
    void AddInterface(EmulatedInterface interface);
    // Attaches a receiver interface with the given ids; returns the receiver behind it.
    std::shared_ptr<EmulatedReceiver> AddReceiver(const std::string& path, std::uint16_t vendorId,
                                                  std::uint16_t productId);
    void AddPlainDevice(const std::string& path, std::uint16_t vendorId, std::uint16_t productId);
    void RemoveInterface(const std::string& path);
    void SetOpenFails(const std::string& path, bool fails);
    void SetOpenDenied(const std::string& path, bool denied);
    // Lets only the next `opens` opens of the path succeed; later ones fail as with SetOpenFails.
    void LimitOpens(const std::string& path, std::size_t opens);

    // Handles opened and not yet closed, over all interfaces.
    std::size_t OpenHandleCount() const { return *m_OpenHandles; }
    // Opens tried on a path (successful or not).
    std::size_t OpenAttempts(const std::string& path) const;

    // Interfaces of unplugged receivers are not listed, as a removed node is not.
    std::vector<std::string> EnumerateInterfaces() override;
    std::vector<ListedHidInterface> ListInterfaces() override;
    std::unique_ptr<IHidHandle> Open(const std::string& path) override;
    HidFailure LastOpenFailure() const override;

private:
    mutable std::mutex m_Mutex;
    std::vector<EmulatedInterface> m_Interfaces;
    std::vector<std::pair<std::string, std::size_t>> m_OpenAttempts;
    // Shared with the handles, which may outlive the bus.
    std::shared_ptr<std::atomic<std::size_t>> m_OpenHandles = std::make_shared<std::atomic<std::size_t>>(0);
};
