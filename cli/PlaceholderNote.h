#pragma once
// A build that carries the placeholder USB ids finds no real device until a device table file
// gives the real ones. The terminal says so where a newcomer meets it: a list or an update
// that finds nothing, `devices`, `udev-rule`.
#include "cli/Commands.h"

// When the table in force is the placeholder one: one line on standard error that says so and
// where the real ids go (the user's devices.conf of the command's places), then, on Linux and
// when asked, that the udev rule follows them. Nothing otherwise.
void TellPlaceholderIds(CommandContext& context, bool withUdevRule = true);
