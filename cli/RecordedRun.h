#pragma once
// --record, --replay and --replay-timing, taken by every command: a command run on a replay of
// a recorded exchange in place of the devices, and with the exchange recorded.
#include "app/AppSeams.h"
#include "cli/TerminalOutput.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}  // namespace CLI

struct RecordingArguments {
    std::string record;
    std::string replay;
    std::string timing = "immediate";
};

// Adds the three options to a command (and to the program, for options given before the
// command's name), bound to recording.
void AddRecordingOptions(CLI::App& command, RecordingArguments& recording);

// Runs `command` on the seams as the options ask. Before it: the notice that a recording holds
// the firmware bytes, or why the recording to replay cannot be used (then the command does not
// run: exit 1), or why the recording may not replace the file it names (exit 2). After it: a recording that could not
// be written, a replay that differed from its recording. The recording's end line keeps the command, its exit code and
// what it wrote on `out`. source: what the devices are ("machine", "emulated receiver").
int RunRecorded(const RecordingArguments& recording, const std::vector<std::string>& arguments,
                const std::string& source, const AppSeams& seams, std::ostream& out, CTerminalOutput& messages,
                const std::function<int(const AppSeams&, std::ostream&)>& command);
