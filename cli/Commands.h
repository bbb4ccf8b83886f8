#pragma once
// The commands. Each returns its exit code (cli/ExitCodes.h); results go to `out`,
// messages to standard error through `messages`.
#include "app/AppSeams.h"
#include "cli/Interrupts.h"
#include "cli/TerminalOutput.h"
#include "cli/UpdateOptions.h"
#include "device/DeviceTable.h"
#include "device/DeviceWatcher.h"

#include <chrono>
#include <istream>
#include <ostream>
#include <string>

struct CommandContext {
    std::istream& in;
    std::ostream& out;
    CTerminalOutput& messages;
    // The machine as the terminal sees it: it follows no device changes (no watcher).
    const AppSeams& seams;
    CInterrupts& interrupts;
    // Ctrl-C and hang-up are taken over while a command waits for a device (main; and tests
    // that deliver a real signal). Otherwise only interrupts.Raise() counts as Ctrl-C.
    bool takeOverSignals = false;
    // The machine's device changes, for a command that waits for a device to come or go (the
    // update run); null where none can be followed (a replay).
    IDeviceWatcher* deviceChanges = nullptr;
};

int RunList(CommandContext& context, bool json);
int RunVersion(CommandContext& context, bool json, std::chrono::milliseconds wait);
int RunInfo(CommandContext& context, const std::string& file, bool json);
// yes: the question before the update (or the drive copy) is answered without asking;
// versionWait: how long the receiver's version is waited for before the question. Any of the
// update run's options (cli/UpdateRun.h) makes it an update run.
int RunUpdate(CommandContext& context, const std::string& file, bool yes, std::chrono::milliseconds versionWait,
              const UpdateOptions& options = {});
// The table in force, in the file's own form with its source as a comment, or as JSON.
int RunDevices(CommandContext& context, const DeviceTable& table, bool json);
// The udev rule for the table's receiver, the same text the build writes for its own ids.
int RunUdevRule(CommandContext& context, const DeviceTable& table);
std::string UdevRuleText(const DeviceTable& table);
