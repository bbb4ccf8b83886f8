#pragma once
// Asking the attached receiver for its firmware version, as the version query asks it, with a
// bounded wait that Ctrl-C ends: the `version` command, `update` before its question, and the
// verification after an update. Only the version query reaches the receiver.
#include "app/UpdateApplication.h"
#include "cli/Commands.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

struct ReceiverVersion {
    enum class Result {
        Answered,
        NoReceiver,  // the discovery sees none (a drive-copy model has no version)
        CannotOpen,  // its channel does not open (openFailure says why)
        NoAnswer,  // no version report within the wait
        Interrupted,  // Ctrl-C during the wait
    };
    Result result = Result::NoReceiver;
    DeviceScan scan;
    HidFailure openFailure;
    std::optional<std::uint32_t> versionWord;  // Answered
    std::wstring text;  // Answered: "V1.23", or "?" for a receiver without a version

    // The discovery found the receiver (whether or not it answered).
    bool Present() const { return result != Result::NoReceiver; }
};

// Scans, opens the receiver and asks; waits for the answer until the deadline, for Ctrl-C
// pressed since pressesBefore, or until the receiver has gone. The query's worker has ended when
// this returns. Says nothing itself.
ReceiverVersion AskReceiverVersion(CommandContext& context, std::chrono::steady_clock::time_point deadline,
                                   int pressesBefore);
// The same, waiting at most `wait` from now for Ctrl-C pressed from now on.
ReceiverVersion AskReceiverVersion(CommandContext& context, std::chrono::milliseconds wait);

// The version the receiver reports, times 100, for comparing with an image's; nothing for a
// receiver without one (0xFFFFFFFF).
std::optional<std::uint32_t> ReceiverHundredths(std::uint32_t versionWord);

// True when the version word a receiver reported is the image's: the low 16 bits, the version
// times 100, are equal. A receiver without a version (0xFFFFFFFF) never runs the image.
bool ReportsVersion(std::uint32_t versionWord, std::uint32_t imageVersion);
