#pragma once
// The HID bus on SetupAPI and hid.dll: the production IHidBus on Windows.
#include "device/HidBus.h"

#include <chrono>

// The failure's kind for a system error code left by a failed open, read or write.
HidFailureKind HidFailureKindOfWinError(unsigned long error);

class WinHidBus : public IHidBus {
public:
    // How long a write may wait for the device to take the report. The system's HID driver has
    // no limit of its own, and a receiver may be busy for well over a second before it takes
    // the next report (erasing its flash, for one); Linux's hidraw gives a USB write 5 s, and
    // so does this. A device that stops taking reports still does not hold the writer for
    // good, and closing does not wait it out (Abort cancels the write at once).
    static constexpr std::chrono::milliseconds DefaultWriteLimit{5000};

    explicit WinHidBus(std::chrono::milliseconds writeLimit = DefaultWriteLimit);

    // The present interfaces of the HID class, in SetupAPI's order.
    std::vector<std::string> EnumerateInterfaces() override;
    // The same, with the USB ids read from each interface's device instance id
    // ("HID\VID_xxxx&PID_xxxx\..."), without opening it: an interface that cannot be opened
    // still shows whose it is.
    std::vector<ListedHidInterface> ListInterfaces() override;

    // CreateFileW for reading and writing, shared, overlapped; nullptr when it fails. A write
    // on the handle waits at most the write limit: then it is cancelled and fails.
    std::unique_ptr<IHidHandle> Open(const std::string& path) override;
    // Why the calling thread's last Open failed: the system's error as a failure kind, and its
    // own words (in the system's language) with the error's number.
    HidFailure LastOpenFailure() const override;

private:
    std::chrono::milliseconds m_WriteLimit;
};
