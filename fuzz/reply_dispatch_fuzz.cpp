// The reply dispatcher fed any sequence of reply frames, against a small image and a user who
// answers yes to everything: every path of the update sequence (selection, stream, version,
// outcomes) on whatever the receiver might send. The host's frames go to the emulated
// receiver through the real channel; its own answers are not read back, the input is the
// receiver here.
#include "protocol/Frames.h"
#include "protocol/Replies.h"
#include "protocol/UpdateEngine.h"
#include "tests/support/EmulatedHidBus.h"
#include "tests/support/FakeDeviceWatcher.h"
#include "tests/support/FakeUsbDeviceList.h"

#include "common/UserInterface.h"
#include "device/Hid.h"
#include "device/UsbIds.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A small image: BodyLength 1, version 1.00, 100 payload bytes.
std::wstring WriteSmallImage()
{
    std::vector<char> bytes(513 + 28 + 100, 0);
    bytes[13] = 1;
    bytes[513] = 100;  // Version word, least significant byte first
    bytes[513 + 8] = 100;  // ImageLength
    for (std::size_t i = 513 + 28; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    const std::string path = "/tmp/orvane-fuzz-image-" + std::to_string(getpid()) + ".dat";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return std::wstring(path.begin(), path.end());
}

class YesUser : public IUserInterface {
public:
    explicit YesUser(std::wstring image)
        : m_Image(std::move(image))
    {
    }
    std::optional<std::wstring> ChooseImage(UpdateWork, const std::wstring&) override { return m_Image; }
    bool ConfirmImage(const FirmwareInfo&) override { return true; }
    void ShowProgress(std::uint64_t, std::uint64_t) override {}
    void ResetProgress() override {}
    void EnableUpdateButton(bool) override {}
    void ShowStatusLine(bool) override {}
    void ShowVersion(std::uint32_t) override {}
    void ReportOutcome(const OutcomeReport&) override {}

private:
    std::wstring m_Image;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::wstring image = WriteSmallImage();
    static const int removeAtExit =
        std::atexit([] { unlink(("/tmp/orvane-fuzz-image-" + std::to_string(getpid()) + ".dat").c_str()); });
    (void)removeAtExit;

    EmulatedHidBus bus;
    FakeUsbDeviceList usb;
    FakeDeviceWatcher watcher;
    bus.AddReceiver("/dev/hidraw-receiver", UsbVendorId, ReceiverProductId);
    CHid hid(bus, usb, watcher, BuiltInDeviceTable());
    if (hid.FindUpdateDevice() != 1 || hid.OpenHidByPath() != 1)
        __builtin_trap();
    YesUser user(image);
    CUpdateEngine engine(hid, user);
    engine.ResetUpdateContext();
    engine.Context().StopFlag = 0;

    // One frame per ReplyFrameMinimum input bytes, the last one padded with zeros.
    for (std::size_t at = 0; at < size; at += ReplyFrameMinimum) {
        std::uint8_t frame[ReplyFrameMinimum] = {};
        std::copy_n(data + at, std::min<std::size_t>(ReplyFrameMinimum, size - at), frame);
        engine.DispatchReply(TransportCode, frame);
    }
    return 0;
}
