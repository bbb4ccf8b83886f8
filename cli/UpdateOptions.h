#pragma once
// The options of `update` beyond --yes: waiting for a device, the repair bench (one device
// after another), the check of the version afterwards and the records of each device.
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}  // namespace CLI

struct UpdateOptions {
    // --wait [SECONDS]: given, a missing device is waited for; 0 means without limit.
    std::optional<double> waitSeconds;
    bool each = false;  // --each: one device after another, until Ctrl-C
    bool verify = false;  // --verify: the receiver's version checked after a success
    double verifyTimeoutSeconds = 15.0;  // --verify-timeout SECONDS
    bool json = false;  // --json (a shared option): each device's line (and the tally) as a JSON object
    std::string log;  // --log FILE: the same JSON lines appended to FILE

    // False for a plain `update FILE [--yes]`, which runs as it always has.
    bool Any() const { return waitSeconds || each || verify || json || !log.empty(); }
};

// Adds the options to the update command.
void AddUpdateOptions(CLI::App& update, UpdateOptions& options);

// The command line with each --wait that is not followed by a number written as --wait=0, so
// that the parser never takes the file after it for its SECONDS ("update --wait FILE --yes").
std::vector<std::string> WithWaitValues(std::vector<std::string> arguments);
