#include "cli/CommandLine.h"

#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/RecordedRun.h"
#include "cli/TerminalOutput.h"
#include "cli/Utf8.h"
#include "common/Texts.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>

#ifndef ORVANE_VERSION
#define ORVANE_VERSION "unknown"
#endif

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
    "  info     {\"file\", \"fileSize\", \"bodyLength\", \"infoOffset\", \"versionWord\", \"version\",\n"
    "            \"loadAddress\", \"imageLength\", \"deviceWord\", \"accepted\",\n"
    "            \"problem\" (null, \"cannot-open\", \"empty\", \"header-cut-short\",\n"
    "            \"record-outside-file\", \"no-payload\", \"payload-cut-short\"), \"reason\" (text or null)}\n"
    "  Numbers are decimal; a field that the file or device does not give is null.";

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments, const CliStreams& streams, const AppSeams& seams,
                   CInterrupts& interrupts, CliOptions options)
{
    CLI::App app(Text(TextHelpDescription), "orvane-update-cli");
    app.set_help_flag("-h,--help", Text(TextHelpHelp));
    app.set_version_flag("--version", std::string("orvane-update-cli ") + ORVANE_VERSION, Text(TextHelpProgramVersion));
    app.require_subcommand(1);
    app.footer(Text(TextHelpExitCodes) + "\n\n" + JsonFields);

    bool json = false;
    bool yes = false;
    double waitSeconds = 5.0;
    std::string file;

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
    RecordingArguments recording;
    AddRecordingOptions(app, recording);

    try {
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0)  // --help, --version
            return app.exit(error, streams.out, streams.err);
        streams.err << Text(TextInvalidCommandLine) << '\n' << error.what() << '\n' << std::flush;
        return ExitUsage;
    }

    CTerminalOutput messages(streams.err, streams.errIsTerminal);
    AppSeams terminalSeams = seams;
    terminalSeams.watcher = nullptr;
    return RunRecorded(
        recording, arguments, options.deviceSource, terminalSeams, streams.out, messages,
        [&](const AppSeams& devices, std::ostream& out) {
            CommandContext context{streams.in, out, messages, devices, interrupts, options.takeOverSignals};
            if (list->parsed())
                return RunList(context, json);
            if (version->parsed())
                return RunVersion(
                    context, json,
                    std::chrono::milliseconds(static_cast<long long>(std::llround(waitSeconds * 1000.0))));
            if (info->parsed())
                return RunInfo(context, file, json);
            return RunUpdate(context, file, yes);
        });
}
