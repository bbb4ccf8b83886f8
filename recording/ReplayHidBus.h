#pragma once
// CReplayHidBus: a recorded exchange in place of the machine's devices. It lists the recorded
// HID interfaces and USB devices, opens what opened in the recording, and answers reads with
// the recorded reports while it checks, in strict order, that each written report equals the
// recorded one.
//
// The replies a recording holds after a written report (up to the next) become readable once
// that report has been written again, in their recorded order, whichever thread reads them:
// the replay does not depend on which worker reads first. Reports that ask the receiver for
// nothing that changes it (the poll, the version query; given by the caller) depend on timing,
// not on the exchange: they are accepted wherever they come and the replies recorded after them
// count for the report before them.
//
// A recording taken with another device table (its header says which) shows its devices under
// the ids of the table in force, so that one from a receiver on a desk replays on any build.
//
// A written report that differs from the recorded one (or one more than the recording holds)
// ends the replay: from then on the device is gone, as a dead receiver is, and Mismatch()
// names the event. Thread-safe; handles may outlive the bus.
#include "device/DeviceTable.h"
#include "device/HidBus.h"
#include "device/UsbDeviceList.h"
#include "recording/RecordingReader.h"

#include <memory>
#include <optional>
#include <vector>

enum class ReplayTiming {
    Immediate,  // a reply is readable as soon as the report it answers has been written
    Recorded,  // a reply is readable after the gap the recording shows
};

struct ReplayMismatch {
    std::uint64_t event = 0;  // the recorded write it was compared with; 0 beyond the recording's end
    std::vector<std::uint8_t> expected;  // empty beyond the end
    std::vector<std::uint8_t> written;
    std::size_t firstDifference = 0;  // index of the first differing byte
};

class CReplayHidBus : public IHidBus {
public:
    using Report = std::vector<std::uint8_t>;

    // inForce: the device table the discovery classifies with; the recorded devices are shown
    // under its ids.
    CReplayHidBus(const RecordedExchange& exchange, const DeviceTable& inForce, ReplayTiming timing,
                  std::vector<Report> freeReports);
    ~CReplayHidBus() override;
    CReplayHidBus(const CReplayHidBus&) = delete;
    CReplayHidBus& operator=(const CReplayHidBus&) = delete;

    std::vector<std::string> EnumerateInterfaces() override;
    std::vector<ListedHidInterface> ListInterfaces() override;
    std::unique_ptr<IHidHandle> Open(const std::string& path) override;
    HidFailure LastOpenFailure() const override;

    // The recorded USB device list, scan by scan (the last one again once they run out).
    IUsbDeviceList& UsbDevices() const;

    std::optional<ReplayMismatch> Mismatch() const;
    // Every report written during the replay, in order, the free ones included.
    std::vector<Report> Written() const;
    // Recorded written reports (the free ones left out) matched so far, and in the recording.
    std::size_t MatchedWrites() const;
    std::size_t RecordedWrites() const;

    struct State;

private:
    std::shared_ptr<State> m_State;
    std::unique_ptr<IUsbDeviceList> m_UsbDevices;
};
