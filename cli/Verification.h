#pragma once
// --verify: after a success, the version the receiver reports compared with the image's.
#include "cli/Commands.h"
#include "cli/DeviceArrivals.h"
#include "common/DatImage.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Verification {
    enum class Result {
        Verified,  // the receiver reports the image's version
        Different,  // it reported another version, and no later answer was the image's
        NoAnswer,  // it is there but reported no version in time
        NotBack,  // it was not there at the end of the time (it left and did not come back)
        Stopped,  // Ctrl-C before a result
        ReadBack,  // a drive-copy model: its copy read back whole is what is verified
    };
    Result result = Result::NoAnswer;
    std::optional<std::uint32_t> versionWord;  // the last version the receiver reported
    std::vector<std::uint32_t> versionsSeen;  // every version it reported, in order, once each
    bool restartSeen = false;  // the receiver was gone at some point and came back

    bool Verified() const { return result == Result::Verified || result == Result::ReadBack; }
};

// Waits, for at most `timeout`, for the receiver to be there (it may leave and come back while
// it restarts) and asks it for its version, until it reports the image's. An answer with
// another version is not final: a receiver may still answer for its old firmware just before
// it restarts, so it is asked again after each device change until the time is up.
Verification VerifyReceiver(CommandContext& context, CDeviceArrivals& arrivals, const FirmwareInfo& image,
                            std::chrono::milliseconds timeout);

// The result for people ("Verified: the receiver reports V2.05.") and its stable name.
std::wstring VerificationText(const Verification& verification, const FirmwareInfo& image,
                              std::chrono::milliseconds timeout);
std::string VerificationName(Verification::Result result);
