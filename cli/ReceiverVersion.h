#pragma once
// Asking the attached receiver for its firmware version, with a bounded wait: the `version`
// command, and `update` before its confirmation. Only the version query reaches the receiver.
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
};

// Scans, opens the receiver and waits at most `wait` for its version report; the query's
// worker has ended when this returns. Says nothing itself.
ReceiverVersion AskReceiverVersion(CommandContext& context, std::chrono::milliseconds wait);

// The version the receiver reports, times 100, for comparing with an image's; nothing for a
// receiver without one (0xFFFFFFFF).
std::optional<std::uint32_t> ReceiverHundredths(std::uint32_t versionWord);
