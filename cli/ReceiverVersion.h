#pragma once
// The attached receiver asked for its firmware version, as the version query asks it, with a
// bounded wait; Ctrl-C ends the wait. The device is only read from.
#include "cli/Commands.h"
#include "device/HidBus.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

struct ReceiverVersion {
    bool present = false;  // the discovery found the receiver (path)
    std::string path;
    HidFailure scanProblem;  // why a receiver listed with its ids could not be used
    bool opened = false;  // its channel could be opened
    std::optional<std::uint32_t> versionWord;  // its answer
    bool interrupted = false;  // Ctrl-C came before an answer
};

// Scans, opens the receiver and asks; waits for the answer until the deadline, for Ctrl-C
// pressed since pressesBefore, or until the receiver has gone.
ReceiverVersion AskReceiverVersion(CommandContext& context, std::chrono::steady_clock::time_point deadline,
                                   int pressesBefore);

// True when the version word a receiver reported is the image's: the low 16 bits, the version
// times 100, are equal. A receiver without a version (0xFFFFFFFF) never runs the image.
bool ReportsVersion(std::uint32_t versionWord, std::uint32_t imageVersion);
