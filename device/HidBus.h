#pragma once
// The operating system's HID devices, as the channel and the discovery see them. The
// production implementation (HidapiBus) sits on hidapi's hidraw backend; tests plug in
// the emulated receiver (tests/support).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class HidWriteResult {
    Written,  // the whole report was written
    Gone,  // the device has been unplugged (EIO, ENODEV)
    Error,  // any other failure
};

enum class HidReadResult {
    Report,  // one input report arrived
    Timeout,  // nothing arrived within the wait
    Gone,  // the device has been unplugged (hang-up, EIO, ENODEV)
    Error,  // any other failure
};

// Why an operation on the bus or on a handle failed, as hidapi keeps an error text: a kind the
// program can act on, and the system's own words for the log or the terminal.
enum class HidFailureKind {
    None,  // nothing has failed
    PermissionDenied,  // the node exists but this user may not open it (EACCES, EPERM)
    NotFound,  // no such node (any more)
    Busy,  // the node is held by someone else
    Unplugged,  // the device went away under an open handle
    NoBackend,  // the HID library could not be started
    Other,  // anything else
};

struct HidFailure {
    HidFailureKind kind = HidFailureKind::None;
    std::string text;  // empty when kind is None
};

// An interface as the enumeration lists it. hidapi reads the ids from the system's device
// description, without opening the node, so a node that may not be opened still shows its ids.
struct ListedHidInterface {
    std::string path;
    bool idsKnown = false;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

// One open HID interface. One thread at a time may write and one thread at a time may
// read on a handle; the channel keeps to that.
class IHidHandle {
public:
    virtual ~IHidHandle() = default;

    // Writes one output report; report[0] is the report id.
    [[nodiscard]] virtual HidWriteResult Write(const std::uint8_t* report, std::size_t length) = 0;

    // Reads one input report (report id in byte 0) into buffer, waiting at most timeoutMs.
    // On Report, length holds the number of bytes read; the buffer is untouched otherwise.
    [[nodiscard]] virtual HidReadResult Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& length,
                                             int timeoutMs) = 0;

    // The USB vendor and product id of the device; false when they cannot be read.
    virtual bool GetAttributes(std::uint16_t& vendorId, std::uint16_t& productId) = 0;

    // Why the last Write or Read on this handle failed (hid_error on the device).
    virtual HidFailure LastFailure() const { return {}; }

    // The handle is being given up (the program is closing): a read or write that waits on the
    // device on another thread ends at once and fails, and so does every later one. A handle
    // whose system calls cannot be cut short (hidraw: the kernel bounds a write by 5 s) does
    // nothing here.
    virtual void Abort() {}
};

class IHidBus {
public:
    virtual ~IHidBus() = default;

    // The device paths of the present HID interfaces, in the system's order.
    virtual std::vector<std::string> EnumerateInterfaces() = 0;

    // The same interfaces with the ids the enumeration gives; a bus that cannot tell them
    // without opening the node leaves idsKnown false.
    virtual std::vector<ListedHidInterface> ListInterfaces();

    // Opens an interface for reading and writing; nullptr when it cannot be opened.
    virtual std::unique_ptr<IHidHandle> Open(const std::string& path) = 0;

    // Why the last Open on the calling thread failed (hid_error(NULL), kept per thread so
    // that a scan and a worker's open do not read each other's reason).
    virtual HidFailure LastOpenFailure() const { return {}; }
};

// The failure's kind for an errno value left by a failed open.
HidFailureKind HidFailureKindOfErrno(int error);
