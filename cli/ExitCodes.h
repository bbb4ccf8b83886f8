#pragma once
// The exit codes of orvane-update-cli, which scripts rely on (listed in --help and the README).
#include "cli/Interrupts.h"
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
// Stopped because the system asked the program to end: SIGTERM (128 + 15), and on Windows the
// console closing, logoff or shutdown.
constexpr int ExitTerminated = 143;

// The exit code for how an update or a drive copy ended; a stopped one by who stopped it.
int ExitCodeFor(const UpdateOutcome& outcome, StopReason stop = StopReason::None);
// The exit code of a command that Ctrl-C or the system stopped.
int InterruptedExitCode(const CInterrupts& interrupts);
