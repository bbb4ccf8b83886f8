#pragma once
// The exit codes of orvane-update-cli, which scripts rely on (listed in --help and the README).
#include "common/UpdateOutcome.h"

constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1;  // the update failed, or anything else went wrong
constexpr int ExitUsage = 2;  // the command line is invalid
constexpr int ExitNoDevice = 3;  // no update device or receiver, or it cannot be opened
constexpr int ExitNoAnswer = 4;  // the receiver did not answer in time
constexpr int ExitFileRefused = 5;  // the file cannot be read or does not pass the image check
constexpr int ExitNotConfirmed = 6;  // the version confirmation was refused or could not be asked
constexpr int ExitNotVerified = 7;  // updated, but the receiver does not report the image's version (--verify)
constexpr int ExitInterrupted = 130;  // stopped with Ctrl-C (128 + SIGINT, as shells report it)

// The exit code for how an update or a drive copy ended.
int ExitCodeFor(const UpdateOutcome& outcome);
