#pragma once
// update with --wait, --each, --verify, --json or --log: the update run. The image is checked
// and its version confirmed once; then, for each device (one, or with --each one after
// another until Ctrl-C): wait for it, update it, check its version (--verify), print its line
// and log it, and with --each wait until it has gone. Returns the exit code.
#include "cli/Commands.h"
#include "cli/UpdateOptions.h"

#include <string>

int RunUpdateRun(CommandContext& context, const std::string& file, bool yes, const UpdateOptions& options);
