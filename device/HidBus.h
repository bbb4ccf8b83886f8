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
    Gone,     // the device has been unplugged (EIO, ENODEV)
    Error,    // any other failure
};

enum class HidReadResult {
    Report,   // one input report arrived
    Timeout,  // nothing arrived within the wait
    Gone,     // the device has been unplugged (hang-up, EIO, ENODEV)
    Error,    // any other failure
};

// One open HID interface. One thread at a time may write and one thread at a time may
// read on a handle; the channel keeps to that.
class IHidHandle {
public:
    virtual ~IHidHandle() = default;

    // Writes one output report; report[0] is the report id.
    virtual HidWriteResult Write(const std::uint8_t* report, std::size_t length) = 0;

    // Reads one input report (report id in byte 0) into buffer, waiting at most timeoutMs.
    // On Report, length holds the number of bytes read; the buffer is untouched otherwise.
    virtual HidReadResult Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& length,
                               int timeoutMs) = 0;

    // The USB vendor and product id of the device; false when they cannot be read.
    virtual bool GetAttributes(std::uint16_t& vendorId, std::uint16_t& productId) = 0;
};

class IHidBus {
public:
    virtual ~IHidBus() = default;

    // The device paths of the present HID interfaces, in the system's order.
    virtual std::vector<std::string> EnumerateInterfaces() = 0;

    // Opens an interface for reading and writing; nullptr when it cannot be opened.
    virtual std::unique_ptr<IHidHandle> Open(const std::string& path) = 0;
};
