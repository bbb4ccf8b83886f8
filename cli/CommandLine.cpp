/*
 * Turns the program's arguments into one run of a command and its exit code. RunCommandLine
 * declares the options and commands, parses, settles the device table and then passes RunRecorded
 * a callback that starts the chosen command on the seams and output stream it is handed. Parsing
 * writes into local variables bound to the options, which the callback reads later. A command line
 * that does not parse, or a device table that is not Ok, ends with ExitUsage before any command
 * runs.
 */
#include "cli/CommandLine.h"

#include "app/DeviceTableTexts.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/RecordedRun.h"
#include "cli/Seconds.h"
#include "cli/TerminalOutput.h"
#include "cli/UpdateOptions.h"
#include "cli/UpdateRunFields.h"
#include "cli/Utf8.h"
#include "common/OrvaneVersion.h"
#include "common/Texts.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

std::string Text(int n)
{
    return Utf8(LoadText(n));
}

// Each command's JSON fields, in its --help. Their names are part of the interface: they stay.
constexpr const char* JsonCommon = "  \"format\" (1) comes first in every document. Numbers are decimal; a field\n"
                                   "  that the file or device does not give is null.";
// The field texts end with a line break because addCommand appends JsonCommon directly to them.
constexpr const char* ListFields =
    "JSON (--json):\n"
    "  {\"format\", \"devices\": [{\"model\": \"receiver\"|\"drive-copy\", \"vendorId\", \"productId\",\n"
    "   \"path\" (interface or drive, or null), \"usedByUpdate\",\n"
    "   \"problem\" (null, \"no-access\", \"cannot-open\", \"no-device-drive\"), \"reason\" (text or null)}],\n"
    "   \"placeholderIds\" (true while the built-in placeholder ids are in force)}\n";
constexpr const char* VersionFields =
    "JSON (--json):\n"
    "  {\"format\", \"path\" (or null), \"answered\",\n"
    "   \"version\" (\"V1.23\", \"?\" for a receiver without one, null without an answer),\n"
    "   \"versionWord\" (null without an answer),\n"
    "   \"problem\" (null, \"no-receiver\", \"no-access\", \"cannot-open\", \"no-answer\"),\n"
    "   \"reason\" (text or null)}\n";
constexpr const char* InfoFields =
    "JSON (--json):\n"
    "  {\"format\", \"file\", \"fileSize\" and \"sha256\" (null when it cannot be opened),\n"
    "   \"holdsText\" (the file holds text, no image), \"bodyLength\", \"infoOffset\", \"versionWord\",\n"
    "   \"version\" (\"V2.05\", or \"V2.61  Beta3\" with its beta number), \"beta\" (0 for a release),\n"
    "   \"loadAddress\", \"imageLength\", \"deviceWord\", \"accepted\",\n"
    "   \"problem\" (null, \"cannot-open\", \"empty\", \"header-cut-short\", \"record-outside-file\",\n"
    "   \"no-payload\", \"payload-cut-short\"), \"reason\" (text or null; for \"cannot-open\" why)}\n";
constexpr const char* DevicesFields =
    "JSON (--json):\n"
    "  {\"format\", \"source\": \"command-line\"|\"environment\"|\"user-file\"|\"system-file\"|\"built-in\",\n"
    "   \"file\" (or null), \"vendorId\", \"receiverProductId\", \"driveCopyProductIds\" [1 to 8],\n"
    "   \"placeholderIds\"}\n";

// The options every command takes, given before or after its name alike: each command and the
// program itself carry them, bound to the same values.
struct SharedOptions {
    std::string devicesFile;
    // One entry for the program and one for each command; the CLI::App objects own the options, so
    // these pointers are valid only while the app lives.
    std::vector<CLI::Option*> devicesOptions;
    RecordingArguments recording;
    bool json = false;
    // The commands' own --json flags write to the same bool, so only this option's count tells
    // that the flag stood before the command.
    CLI::Option* jsonBeforeCommand = nullptr;

    void AddTo(CLI::App& command)
    {
        devicesOptions.push_back(
            command.add_option("--devices", devicesFile, Text(TextHelpDevicesFile))->type_name("FILE"));
        AddRecordingOptions(command, recording);
    }
    bool DevicesGiven() const
    {
        // All options have to be asked, since only the one at the place where the user wrote
        // --devices has a count.
        return std::any_of(devicesOptions.begin(), devicesOptions.end(),
                           [](const CLI::Option* option) { return option->count() > 0; });
    }
};

// The command's name among the arguments: the first that is neither an option nor an option's
// value; nothing when there is none.
std::optional<std::string> CommandName(const std::vector<std::string>& arguments, CLI::App& app)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument counts as a name too, and is then reported as an unknown command.
        if (argument.empty() || argument[0] != '-')
            return argument;
        const CLI::Option* option = app.get_option_no_throw(argument);
        // In "--devices my.json list" the option expects a value, so my.json is skipped and "list"
        // is the name. In "--devices=my.json list" the value is part of the argument and nothing
        // more is skipped. An option the program itself does not know counts as having no value.
        if (option != nullptr && option->get_items_expected_min() > 0 && argument.find('=') == std::string::npos)
            ++i;  // its value
    }
    return std::nullopt;
}

// What is wrong with a command line that did not parse, in the user's language.
std::string UsageProblem(const CLI::ParseError& error, const std::vector<std::string>& arguments, CLI::App& app)
{
    const std::optional<std::string> name = CommandName(arguments, app);
    std::string commands;
    bool known = false;
    // The empty filter makes CLI11 return all declared commands; without an argument it would
    // return only the parsed ones, which may be none after a failed parse.
    for (const CLI::App* command : app.get_subcommands({})) {
        commands += (commands.empty() ? "" : ", ") + command->get_name();
        known = known || (name && command->get_name() == *name);
    }
    const std::wstring list = Utf8ToWide(commands);
    if (!name)
        return Utf8(LoadText(TextNoCommand, {list}));
    if (!known)
        return Utf8(LoadText(TextUnknownCommand, {Utf8ToWide(*name), list}));
    // The command is known, so something else on the line is wrong, and the parser's own message
    // says what.
    return error.what();
}

// Why --json given before the command does not go with it; empty when it does.
std::string JsonNotTaken(CLI::App& app)
{
    std::string takers;
    std::string chosen;
    for (CLI::App* command : app.get_subcommands({})) {
        const bool takesJson = command->get_option_no_throw("--json") != nullptr;
        if (takesJson)
            takers += (takers.empty() ? "" : ", ") + command->get_name();
        // For "--json udev-rule" chosen becomes "udev-rule", which was added without the flag, and
        // takers lists the other commands. For "--json list" chosen stays empty and there is no
        // problem to report.
        if (command->parsed() && !takesJson)
            chosen = command->get_name();
    }
    if (chosen.empty())
        return {};
    return Utf8(LoadText(TextJsonNotTaken, {Utf8ToWide(chosen), Utf8ToWide(takers)}));
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments, const CliStreams& streams, const AppSeams& seams,
                   CInterrupts& interrupts, CliOptions options)
{
    CLI::App app(Text(TextHelpDescription), "orvane-update-cli");
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.set_help_flag("-h,--help", Text(TextHelpHelp));
    app.set_version_flag("--version", "orvane-update-cli " ORVANE_VERSION_TEXT, Text(TextHelpProgramVersion));
    // Exactly one command: none at all, or an unknown one, makes parse throw, and the callback
    // below can count on one being parsed.
    app.require_subcommand(1);
    app.footer(Text(TextHelpExitCodes) + "\n\n" + Text(TextHelpCommonOptions));

    SharedOptions shared;
    bool yes = false;
    double waitSeconds = 5.0;
    std::string file;

    shared.AddTo(app);
    shared.jsonBeforeCommand = app.add_flag("--json", shared.json, Text(TextHelpJson));
    const auto addCommand = [&](const char* name, int help, const char* jsonFields) {
        CLI::App* command = app.add_subcommand(name, Text(help));
        command->group("Commands");
        // A null jsonFields marks a command that prints no JSON: it gets neither the field list
        // here nor the --json flag below.
        command->footer(jsonFields != nullptr ? std::string(jsonFields) + JsonCommon : std::string());
        command->set_help_flag("-h,--help", Text(TextHelpHelp));
        shared.AddTo(*command);
        if (jsonFields != nullptr)
            command->add_flag("--json", shared.json, Text(TextHelpJson));
        return command;
    };
    const auto addWait = [&](CLI::App* command, int help) {
        command->add_option("--timeout", waitSeconds, Text(help))
            ->type_name("SECONDS")
            ->check(SecondsFrom(0.0, 3600.0))
            ->capture_default_str();
    };

    CLI::App* list = addCommand("list", TextHelpList, ListFields);
    CLI::App* version = addCommand("version", TextHelpVersion, VersionFields);
    addWait(version, TextHelpTimeout);
    CLI::App* info = addCommand("info", TextHelpInfo, InfoFields);
    info->add_option("FILE", file, Text(TextHelpFile))->required();
    CLI::App* update = addCommand("update", TextHelpUpdate, UpdateRunJsonFields);
    update->add_option("FILE", file, Text(TextHelpFile))->required();
    update->add_flag("--yes,-y", yes, Text(TextHelpYesQuestion));
    // Shares waitSeconds with version, which works because only one command is parsed in a run.
    addWait(update, TextHelpUpdateTimeout);
    UpdateOptions updateOptions;
    AddUpdateOptions(*update, updateOptions);
    // Replaces the footer addCommand has set, to put the bench help in front of the fields. The
    // fields are still passed to addCommand, because they are what gives update its --json flag.
    update->footer(Text(TextHelpBench) + "\n\n" + UpdateRunJsonFields + "\n" + JsonCommon);
    CLI::App* devices = addCommand("devices", TextHelpDevices, DevicesFields);
    CLI::App* udevRule = addCommand("udev-rule", TextHelpUdevRule, nullptr);

    const auto usage = [&](const std::string& problem) {
        streams.err << Text(TextInvalidCommandLine) << '\n' << problem << '\n' << std::flush;
        return ExitUsage;
    };
    try {
        const std::vector<std::string> given = WithWaitValues(arguments);
        // CLI11 takes a vector of arguments last one first: "update a.dat --yes" goes in as
        // "--yes", "a.dat", "update".
        std::vector<std::string> reversed(given.rbegin(), given.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports these requests by throwing as well; exit code 0 sets them apart from real
        // errors, and app.exit prints their text.
        if (error.get_exit_code() == 0)  // --help, --version
            return app.exit(error, streams.out, streams.err);
        return usage(UsageProblem(error, arguments, app));
    }
    // --json given before a command that prints no JSON.
    if (shared.jsonBeforeCommand->count() > 0)
        if (const std::string problem = JsonNotTaken(app); !problem.empty())
            return usage(problem);

    // Messages go to the error stream, so that they do not mix with a JSON document on
    // streams.out.
    CTerminalOutput messages(streams.err, streams.errIsTerminal);
    // A copy, since the watcher and perhaps the device table are replaced for this run while the
    // caller's seams stay as they are.
    AppSeams terminalSeams = seams;
    // The commands' applications follow no device changes. An update that waits for a device
    // to come or go follows them itself, except on a replay, which has none.
    IDeviceWatcher* const deviceChanges = seams.watcher;
    terminalSeams.watcher = nullptr;
    if (shared.DevicesGiven()) {
        // Only the command line's place is changed; the other places reach FindDeviceTable as the
        // caller gave them. Without --devices the table already in the seams is used.
        DeviceTableLocations places = seams.deviceTableLocations;
        // A path built from char8_t reads the bytes as UTF-8 on every platform; from a plain
        // std::string it would use the platform's narrow encoding.
        const std::u8string bytes(shared.devicesFile.begin(), shared.devicesFile.end());
        std::error_code error;
        const std::filesystem::path given(bytes);
        const std::filesystem::path full = std::filesystem::absolute(given, error);
        // An absolute path does not depend on the working directory; if it cannot be formed, the
        // path is used as typed.
        places.commandLine = error ? given : full;
        terminalSeams.deviceTable = FindDeviceTable(places);
    }
    // A bad table file stops every command: its ids are never replaced by others.
    if (!terminalSeams.deviceTable.Ok()) {
        messages.Message(DeviceTableErrorText(terminalSeams.deviceTable.error));
        return ExitUsage;
    }
    // Rounded, not cut off: 1.005 * 1000.0 is slightly below 1005 in double precision, and a plain
    // cast would give 1004 ms.
    const auto wait = std::chrono::milliseconds(static_cast<long long>(std::llround(waitSeconds * 1000.0)));
    const bool json = shared.json;
    return RunRecorded(shared.recording, arguments, options.deviceSource, terminalSeams, streams.out, messages,
                       [&](const AppSeams& recordedSeams, std::ostream& out) {
                           // Commands must use recordedSeams and out as handed in here, not
                           // terminalSeams and streams.out, or they would bypass what RunRecorded
                           // puts in between.
                           CommandContext context{streams.in,    out,        messages,
                                                  recordedSeams, interrupts, options.takeOverSignals};
                           context.deviceChanges = shared.recording.replay.empty() ? deviceChanges : nullptr;
                           if (list->parsed())
                               return RunList(context, json);
                           if (version->parsed())
                               return RunVersion(context, json, wait);
                           if (info->parsed())
                               return RunInfo(context, file, json);
                           // The table is dereferenced without a check here and for udev-rule; the
                           // Ok() test above has to come first.
                           if (devices->parsed())
                               return RunDevices(context, *terminalSeams.deviceTable.table, json);
                           if (udevRule->parsed())
                               return RunUdevRule(context, *terminalSeams.deviceTable.table);
                           // The --json flag is bound to shared.json, so its value has to be
                           // copied into the update's options before the run.
                           updateOptions.json = json;
                           // Reached only for update: one command is always parsed, and the others
                           // have returned above.
                           return RunUpdate(context, file, yes, wait, updateOptions);
                       });
}
