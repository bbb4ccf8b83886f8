#pragma once
// A build that carries the placeholder USB ids finds no real device until a device table file
// gives the real ones. The terminal says so where a newcomer meets it: a list or an update
// that finds nothing, `devices`, `udev-rule`.
#include "device/DeviceTableSearch.h"

#include <string>

// The one line that says the ids in force are placeholders and where the real ones go (the
// user's devices.conf of these places), then, on Linux and when asked, that the udev rule
// follows them; empty when the table in force is no placeholder one.
std::wstring PlaceholderNote(const DeviceTable& table, const DeviceTableLocations& places, bool withUdevRule = true);
