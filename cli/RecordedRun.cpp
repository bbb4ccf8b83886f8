/*
 * Runs a command either directly or between the opening and the finishing of a device recording.
 * With a recording or a replay, the command gets the recording's seams in place of the caller's
 * and an output stream that also keeps a copy. Its exit code and that copy then go into the
 * summary handed to Finish, so Finish has to come after the command. Problems and notices go to
 * the messages, not into the copied output.
 */
#include "cli/RecordedRun.h"

#include "app/DeviceRecording.h"
#include "cli/ExitCodes.h"
#include "cli/Utf8.h"
#include "common/Texts.h"

#include <CLI/CLI.hpp>

#include <mutex>
#include <streambuf>

namespace {

std::string Text(int n)
{
    return Utf8(LoadText(n));
}

// A file named on the command line (UTF-8 bytes); empty stays empty.
std::filesystem::path PathOf(const std::string& argument)
{
    // Going through char8_t makes the path read the bytes as UTF-8 on Windows too, where a plain
    // string would be read in the system's code page.
    return std::filesystem::path(std::u8string(argument.begin(), argument.end()));
}

// Passes what is written on to the real output and keeps a copy of it for the recording.
class CopyingBuffer : public std::streambuf {
public:
    explicit CopyingBuffer(std::streambuf* target)
        : m_Target(target)
    {
    }
    // Returns a copy made under the lock, so a write on another thread cannot change it while it
    // is being read.
    std::string Copy() const
    {
        std::lock_guard lock(m_Mutex);
        return m_Copy;
    }

protected:
    // This buffer sets up no put area, so single characters arrive here; sending them through
    // xsputn puts them in the copy as well.
    int_type overflow(int_type c) override
    {
        if (c == traits_type::eof())
            return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        {
            std::lock_guard lock(m_Mutex);
            m_Copy.append(s, static_cast<std::size_t>(n));
        }
        // The target's count is returned, so a stream on top notices a failing output. The copy
        // was made before and keeps the full text even then.
        return m_Target->sputn(s, n);
    }
    int sync() override { return m_Target->pubsync(); }

private:
    std::streambuf* m_Target;
    mutable std::mutex m_Mutex;
    std::string m_Copy;
};

// The command line without the recording's own options, as a replay would run it again.
nlohmann::json CommandOf(const std::vector<std::string>& arguments)
{
    // For example, "update --record r.json a.dat" becomes ["update", "a.dat"].
    nlohmann::json command = nlohmann::json::array();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        bool own = false;
        // An exact match takes the next argument with it as the value; the form with "=" carries
        // its own. The "=" in the prefix matters: "--replay-timing=recorded" does not match
        // "--replay=".
        for (const char* option : {"--record", "--replay", "--replay-timing"}) {
            if (argument == option) {
                own = true;
                ++i;  // its value
            } else if (argument.rfind(std::string(option) + "=", 0) == 0) {
                own = true;
            }
        }
        if (!own)
            command.push_back(argument);
    }
    return command;
}

}  // namespace

void AddRecordingOptions(CLI::App& command, RecordingArguments& recording)
{
    // The options are bound by reference, so recording has to outlive the parsing of the command
    // line.
    command.add_option("--record", recording.record, Text(TextHelpRecord))->type_name("FILE");
    command.add_option("--replay", recording.replay, Text(TextHelpReplay))->type_name("FILE");
    command.add_option("--replay-timing", recording.timing, Text(TextHelpReplayTiming))
        ->type_name("WHEN")
        ->check(CLI::IsMember({"immediate", "recorded"}))
        ->capture_default_str();
}

int RunRecorded(const RecordingArguments& recording, const std::vector<std::string>& arguments,
                const std::string& source, const AppSeams& seams, std::ostream& out, CTerminalOutput& messages,
                const std::function<int(const AppSeams&, std::ostream&)>& command)
{
    // Without a recording or a replay the command gets the caller's own seams and stream, and a
    // timing given alone has no effect.
    if (recording.record.empty() && recording.replay.empty())
        return command(seams, out);

    DeviceRecordingOptions options;
    options.record = PathOf(recording.record);
    options.replay = PathOf(recording.replay);
    // Whatever is not "recorded" means immediate, which is also the default.
    options.timing = recording.timing == "recorded" ? ReplayTiming::Recorded : ReplayTiming::Immediate;
    // A replay takes the place of the devices, so the caller's description of them would be wrong
    // for it.
    options.session.source = recording.replay.empty() ? source : "replay";
    options.session.command = CommandOf(arguments);
    CDeviceRecording devices(seams, options);
    // This has to be asked before the command runs: with a problem, neither the command nor Finish
    // is reached.
    if (!devices.Problem().empty()) {
        messages.Message(devices.Problem());
        // A recording pointed at the image or another file is a command line to mend.
        return devices.RecordingRefused() ? ExitUsage : ExitFailure;
    }
    for (const std::wstring& notice : devices.Notices())
        messages.Message(notice);

    CopyingBuffer copying(out.rdbuf());
    std::ostream copiedOut(&copying);
    // The command must use the seams and the stream given to it here; what it does through the
    // outer ones is missing from the recording or the copy.
    const int exitCode = command(devices.Seams(), copiedOut);
    copiedOut.flush();
    const nlohmann::json summary{{"frontEnd", "terminal"},
                                 {"command", options.session.command},
                                 {"exitCode", exitCode},
                                 {"output", copying.Copy()}};
    for (const std::wstring& note : devices.Finish(summary))
        messages.Message(note);
    // The command's exit code stands even when Finish has something to report; its notes are only
    // shown.
    return exitCode;
}
