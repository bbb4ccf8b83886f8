#pragma once
// One line for each device an update run has handled, and the tally at its end: as text for
// people, and as JSON objects (one a line) for a shop's own records.
#include "app/UpdateApplication.h"
#include "cli/Json.h"
#include "cli/Verification.h"
#include "common/UpdateOutcome.h"

#include <chrono>
#include <optional>
#include <string>

// The image an update run puts on its devices.
struct RunImage {
    std::wstring path;
    std::string sha256;
    FirmwareInfo record;
};

// What became of one device.
struct DeviceLine {
    std::chrono::system_clock::time_point time;  // when its update began
    DeviceScan::Found kind = DeviceScan::Found::Receiver;
    std::string path;  // the receiver's interface, or the drive-copy model's drive (UTF-8)
    UpdateOutcome outcome;
    HidFailure channelFailure;  // why the receiver could not be opened (ChannelNotOpened)
    std::chrono::milliseconds took{0};  // from the start of the update to its end
    std::optional<Verification> verification;  // with --verify, after a success
    std::chrono::milliseconds verifyTimeout{0};
};

// The counts at the end of a run.
struct RunTally {
    int updated = 0;  // succeeded
    int verified = 0;  // of those, verified (with --verify)
    int notVerified = 0;  // of those, not verified (with --verify)
    int failed = 0;  // did not succeed (a stopped update among them)
    bool interrupted = false;  // Ctrl-C during an update or its verification ended the run

    void Add(const DeviceLine& line);
};

// "2025-03-01 10:15:02  Receiver  /dev/hidraw3  Firmware upgraded successful!  4.2 s  Verified: ..."
std::string DeviceLineText(const DeviceLine& line, const RunImage& image);
JsonDocument DeviceLineJson(const DeviceLine& line, const RunImage& image);
// "Updated: 3 (verified: 3, not verified: 0), failed: 1." (the verification counts with verify)
std::string TallyText(const RunTally& tally, bool verify);
JsonDocument TallyJson(const RunTally& tally, bool verify, int exitCode);

// A JSON object on one line, as JSON Lines want it (text that is not UTF-8 is replaced).
std::string JsonLine(const JsonDocument& document);

// Local time: "2025-03-01 10:15:02" for people, "2025-03-01T10:15:02+01:00" for the records.
std::string LocalTimeText(std::chrono::system_clock::time_point time);
std::string LocalTimeIso(std::chrono::system_clock::time_point time);
