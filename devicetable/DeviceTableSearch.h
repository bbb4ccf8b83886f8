#pragma once
// Where the device table comes from: the first of these places that names a file wins, and
// that file is read; a bad one is refused, never passed over for the next place. The built-in
// table is used only when none of them has a file.
#include "devicetable/DeviceTableFile.h"

#include <filesystem>
#include <optional>

struct DeviceTableLocations {
    // Named explicitly (--devices FILE, ORVANE_DEVICES): they must exist.
    std::optional<std::filesystem::path> commandLine;
    std::optional<std::filesystem::path> environment;
    // The usual places: used when there is a file there (a link to none counts as a file).
    std::optional<std::filesystem::path> userFile;
    std::optional<std::filesystem::path> systemFile;
};

// The environment variable that names a table file for every front end.
constexpr const char* DeviceTableVariable = "ORVANE_DEVICES";

// The table in force for these places, or why the file that should give it is bad.
DeviceTableLoad FindDeviceTable(const DeviceTableLocations& locations);

// The machine's places, from the environment as it is now (devicetable/linux, devicetable/windows):
// ORVANE_DEVICES (an empty value counts as unset); the user's file (Linux:
// $XDG_CONFIG_HOME/orvane-update/devices.conf, ~/.config when XDG_CONFIG_HOME is unset or
// not absolute; Windows: %APPDATA%\Orvane Update\devices.conf); the system's file (Linux:
// /etc/orvane-update/devices.conf; Windows: devices.conf in programFolder, the program's own
// folder). No command-line file: a front end with that option sets it itself.
DeviceTableLocations MachineDeviceTableLocations(const std::filesystem::path& programFolder);
