#include "cli/CommandLine.h"

#include "app/DeviceTableTexts.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/RecordedRun.h"
#include "cli/TerminalOutput.h"
#include "cli/UpdateOptions.h"
#include "cli/UpdateRunFields.h"
#include "cli/Utf8.h"
#include "common/OrvaneVersion.h"
#include "common/Texts.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>

namespace {

std::string Text(int n)
{
    return Utf8(LoadText(n));
}

// The JSON fields, documented in --help. Their names are part of the interface: they stay.
constexpr const char* JsonFields =
    "JSON (--json):\n"
    "  list     {\"devices\": [{\"model\": \"receiver\"|\"drive-copy\", \"vendorId\", \"productId\",\n"
    "            \"path\" (interface or drive, or null), \"usedByUpdate\", \"problem\" (text or null)}]}\n"
    "  version  {\"path\", \"answered\", \"version\" (\"V1.23\" or \"?\"), \"versionWord\"}\n"
    "  info     {\"file\", \"fileSize\", \"sha256\", \"bodyLength\", \"infoOffset\", \"versionWord\", \"version\",\n"
    "            \"loadAddress\", \"imageLength\", \"deviceWord\", \"accepted\",\n"
    "            \"problem\" (null, \"cannot-open\", \"empty\", \"header-cut-short\",\n"
    "            \"record-outside-file\", \"no-payload\", \"payload-cut-short\"), \"reason\" (text or null)}\n"
    "  devices  {\"source\": \"command-line\"|\"environment\"|\"user-file\"|\"system-file\"|\"built-in\",\n"
    "            \"file\" (or null), \"vendorId\", \"receiverProductId\", \"driveCopyProductIds\" [1 to 8]}\n"
    "  Numbers are decimal; a field that the file or device does not give is null.";

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments, const CliStreams& streams, const AppSeams& seams,
                   CInterrupts& interrupts, CliOptions options)
{
    CLI::App app(Text(TextHelpDescription), "orvane-update-cli");
    app.set_help_flag("-h,--help", Text(TextHelpHelp));
    app.set_version_flag("--version", "orvane-update-cli " ORVANE_VERSION_TEXT, Text(TextHelpProgramVersion));
    app.require_subcommand(1);
    app.footer(Text(TextHelpExitCodes) + "\n\n" + JsonFields + "\n\n" + Text(TextHelpBench) + "\n\n"
               + UpdateRunJsonFields);

    bool json = false;
    bool yes = false;
    double waitSeconds = 5.0;
    std::string file;
    std::string devicesFile;

    // Every command takes the device table's file, before or after its name.
    CLI::Option* devicesOption = app.add_option("--devices", devicesFile, Text(TextHelpDevicesFile));
    devicesOption->type_name("FILE");
    app.fallthrough();

    CLI::App* list = app.add_subcommand("list", Text(TextHelpList));
    list->add_flag("--json", json, Text(TextHelpJson));
    CLI::App* version = app.add_subcommand("version", Text(TextHelpVersion));
    version->add_flag("--json", json, Text(TextHelpJson));
    version->add_option("--timeout", waitSeconds, Text(TextHelpTimeout))
        ->check(CLI::Range(0.0, 3600.0))
        ->capture_default_str();
    CLI::App* info = app.add_subcommand("info", Text(TextHelpInfo));
    info->add_option("FILE", file, Text(TextHelpFile))->required();
    info->add_flag("--json", json, Text(TextHelpJson));
    CLI::App* update = app.add_subcommand("update", Text(TextHelpUpdate));
    update->add_option("FILE", file, Text(TextHelpFile))->required();
    update->add_flag("--yes,-y", yes, Text(TextHelpYes));
    UpdateOptions updateOptions;
    AddUpdateOptions(*update, updateOptions);
    CLI::App* devices = app.add_subcommand("devices", Text(TextHelpDevices));
    devices->add_flag("--json", json, Text(TextHelpJson));
    CLI::App* udevRule = app.add_subcommand("udev-rule", Text(TextHelpUdevRule));
    RecordingArguments recording;
    AddRecordingOptions(app, recording);

    try {
        const std::vector<std::string> given = WithWaitValues(arguments);
        std::vector<std::string> reversed(given.rbegin(), given.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0)  // --help, --version
            return app.exit(error, streams.out, streams.err);
        streams.err << Text(TextInvalidCommandLine) << '\n' << error.what() << '\n' << std::flush;
        return ExitUsage;
    }

    CTerminalOutput messages(streams.err, streams.errIsTerminal);
    AppSeams terminalSeams = seams;
    // The commands' applications follow no device changes. An update that waits for a device
    // to come or go follows them itself, except on a replay, which has none.
    IDeviceWatcher* const deviceChanges = seams.watcher;
    terminalSeams.watcher = nullptr;
    if (devicesOption->count() > 0) {
        DeviceTableLocations places = seams.deviceTableLocations;
        const std::u8string bytes(devicesFile.begin(), devicesFile.end());
        std::error_code error;
        const std::filesystem::path given(bytes);
        const std::filesystem::path full = std::filesystem::absolute(given, error);
        places.commandLine = error ? given : full;
        terminalSeams.deviceTable = FindDeviceTable(places);
    }
    // A bad table file stops every command: its ids are never replaced by others.
    if (!terminalSeams.deviceTable.Ok()) {
        messages.Message(DeviceTableErrorText(terminalSeams.deviceTable.error));
        return ExitUsage;
    }
    return RunRecorded(
        recording, arguments, options.deviceSource, terminalSeams, streams.out, messages,
        [&](const AppSeams& recordedSeams, std::ostream& out) {
            CommandContext context{streams.in, out, messages, recordedSeams, interrupts, options.takeOverSignals};
            context.deviceChanges = recording.replay.empty() ? deviceChanges : nullptr;
            if (list->parsed())
                return RunList(context, json);
            if (version->parsed())
                return RunVersion(
                    context, json,
                    std::chrono::milliseconds(static_cast<long long>(std::llround(waitSeconds * 1000.0))));
            if (info->parsed())
                return RunInfo(context, file, json);
            if (devices->parsed())
                return RunDevices(context, *terminalSeams.deviceTable.table, json);
            if (udevRule->parsed())
                return RunUdevRule(context, *terminalSeams.deviceTable.table);
            return RunUpdate(context, file, yes, updateOptions);
        });
}
