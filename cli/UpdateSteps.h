#pragma once
// The steps of `update` that an update run repeats (cli/UpdateRun.h): the image's version
// confirmed before any device hears of it, and one update of the device a scan found.
#include "app/UpdateApplication.h"
#include "cli/Commands.h"
#include "common/DatImage.h"

#include <optional>

// Asks on the terminal whether the image's version is to be installed (with yes it only says
// the question). Nothing when confirmed; otherwise the exit code to end with, its message shown.
std::optional<int> ConfirmImageVersion(CommandContext& context, const FirmwareInfo& record, bool yes);

// The update of the device the application's last scan found, run as the Update button runs
// it, to its end: a first Ctrl-C warns, a second stops it. Says so when it was stopped, and
// why a receiver could not be opened.
UpdateOutcome UpdateFoundDevice(CommandContext& context, CUpdateApplication& app);
