#include "cli/UpdateRun.h"

#include "app/UpdateApplication.h"
#include "app/VersionText.h"
#include "cli/DeviceArrivals.h"
#include "cli/DeviceLine.h"
#include "cli/ExitCodes.h"
#include "cli/FileArgument.h"
#include "cli/ImageProblemText.h"
#include "cli/JsonLinesLog.h"
#include "cli/ReceiverProblem.h"
#include "cli/ReceiverVersion.h"
#include "cli/Seconds.h"
#include "cli/Sha256.h"
#include "cli/TerminalUser.h"
#include "cli/UpdateSteps.h"
#include "cli/Utf8.h"
#include "cli/Verification.h"
#include "common/Texts.h"
#include "common/WidePath.h"
#include "drivecopy/DeviceDrive.h"

#include <cmath>

namespace {

using Clock = std::chrono::steady_clock;

// How long a drive-copy model's drive may take to be mounted after the device has come.
constexpr std::chrono::seconds DriveMountWait{10};
// How long a receiver that may be back from its restart is given to tell its version.
constexpr std::chrono::seconds RestartVersionWait{5};

std::chrono::milliseconds Milliseconds(double seconds)
{
    return std::chrono::milliseconds(std::llround(seconds * 1000.0));
}

// How the run ended, beyond the tally.
enum class RunEnd { Going, Interrupted, ImageChanged };

// The lines of the run's devices and its tally: on standard output (with --each as text, or
// as JSON with --json) and in the log.
class CRunReport {
public:
    CRunReport(CommandContext& context, const UpdateOptions& options, const RunImage& image, CJsonLinesLog& log)
        : m_Context(context)
        , m_Options(options)
        , m_Image(image)
        , m_Log(log)
    {
    }

    void Device(const DeviceLine& line)
    {
        m_Tally.Add(line);
        const JsonDocument document = DeviceLineJson(line, m_Image);
        if (m_Options.json)
            m_Context.out << JsonLine(document) << '\n' << std::flush;
        else if (m_Options.each)
            m_Context.out << DeviceLineText(line, m_Image) << '\n' << std::flush;
        Log(document);
    }

    void Tally(int exitCode)
    {
        const JsonDocument document = TallyJson(m_Tally, m_Options.verify, exitCode);
        if (m_Options.json)
            m_Context.out << JsonLine(document) << '\n' << std::flush;
        else
            m_Context.out << TallyText(m_Tally, m_Options.verify) << '\n' << std::flush;
        Log(document);
    }

    RunTally& Counts() { return m_Tally; }

private:
    void Log(const JsonDocument& document)
    {
        if (!m_Log.IsOpen() || m_LogFailed)
            return;
        // Said once; the run goes on: the terminal still shows every line.
        if (!m_Log.Append(JsonLine(document))) {
            m_LogFailed = true;
            m_Context.messages.Message(LoadText(TextLogWriteFailed, {WideFromPath(m_Log.Path()).value_or(L"?")}));
        }
    }

    CommandContext& m_Context;
    const UpdateOptions& m_Options;
    const RunImage& m_Image;
    CJsonLinesLog& m_Log;
    RunTally m_Tally;
    bool m_LogFailed = false;
};

class CUpdateRun {
public:
    CUpdateRun(CommandContext& context, const UpdateOptions& options, const RunImage& image, CJsonLinesLog& log)
        : m_Context(context)
        , m_Options(options)
        , m_Image(image)
        , m_Arrivals(context)
        , m_User(context.messages)
        , m_Report(context, options, image, log)
    {
        // The core asks for the file and its confirmation at each update: the answers given once.
        m_User.SetChosenFile(image.path);
        m_User.SetConfirmedImage(image.record);
    }

    // Without waiting: the device the scan before the question found. Nothing: each device is
    // waited for.
    int Run(std::optional<DeviceScan> present)
    {
        RunEnd end = RunEnd::Going;
        do {
            DeviceScan found;
            if (present) {
                found = *present;
            } else {
                const WaitEnd wait = m_Arrivals.WaitForDevice(WaitDeadline(), found);
                if (wait == WaitEnd::Interrupted && !m_Options.each)
                    return ExitInterrupted;
                if (wait == WaitEnd::TimedOut) {
                    m_Context.messages.Message(
                        LoadText(TextNoDeviceInTime, {SecondsText(Milliseconds(*m_Options.waitSeconds))}));
                    if (!m_Options.each)
                        return ExitNoDevice;
                }
                if (wait != WaitEnd::Done)
                    break;
            }
            end = Handle(found);
            // One device without --each; waited for again if it went before its update began.
        } while (end == RunEnd::Going && (m_Options.each || (!m_LastLine && !present)));

        if (!m_Options.each)
            return end == RunEnd::Interrupted && !m_LastLine ? ExitInterrupted : SingleExitCode();
        const int exitCode = EachExitCode(end);
        m_Report.Tally(exitCode);
        return exitCode;
    }

private:
    std::optional<Clock::time_point> WaitDeadline() const
    {
        if (!m_Options.waitSeconds || *m_Options.waitSeconds <= 0.0)
            return std::nullopt;
        return Clock::now() + Milliseconds(*m_Options.waitSeconds);
    }

    std::chrono::milliseconds VerifyTimeout() const { return Milliseconds(m_Options.verifyTimeoutSeconds); }

    RunEnd Handle(const DeviceScan& found)
    {
        // The fingerprint in the records must be that of the bytes the device gets.
        if (m_Options.each && FileSha256(m_Image.path) != m_Image.sha256) {
            m_Context.messages.Message(LoadText(TextImageChanged));
            return RunEnd::ImageChanged;
        }
        bool interrupted = false;
        if (BackFromRestart(found, interrupted)) {
            m_Context.messages.Message(LoadText(
                TextRestartedReceiver, {StatusVersionText(m_Image.record.Version), SecondsText(VerifyTimeout())}));
            return WaitUntilGone(found);
        }
        if (interrupted)
            return RunEnd::Interrupted;

        const std::optional<DeviceLine> line = Update(interrupted);
        if (interrupted)
            return RunEnd::Interrupted;
        if (!line)
            return RunEnd::Going;  // gone again before its update began
        m_LastLine = line;
        m_Report.Device(*line);
        const bool stopped = line->outcome.ending == UpdateEnding::Stopped
                             || (line->verification && line->verification->result == Verification::Result::Stopped);
        if (stopped) {
            m_Report.Counts().interrupted = true;
            return RunEnd::Interrupted;
        }
        if (!m_Options.each)
            return RunEnd::Going;

        NoteRestartWindow(*line);
        m_Context.messages.Message(LoadText(TextUnplugForNext));
        DeviceScan device;
        device.found = line->kind;
        device.receiverPath = line->path;
        return WaitUntilGone(device);
    }

    RunEnd WaitUntilGone(const DeviceScan& device)
    {
        return m_Arrivals.WaitUntilGone(device) == WaitEnd::Interrupted ? RunEnd::Interrupted : RunEnd::Going;
    }

    // A receiver may restart after its update: it goes and comes back by itself, which looks
    // like the next device. Unless --verify saw that restart, a receiver that comes back within
    // --verify-timeout of a receiver's success and already runs the image's version is taken
    // for that receiver, and not updated again.
    void NoteRestartWindow(const DeviceLine& line)
    {
        const bool restartSeen = line.verification && line.verification->restartSeen;
        if (line.kind == DeviceScan::Found::Receiver && line.outcome.Succeeded() && !restartSeen)
            m_RestartWindowEnd = Clock::now() + VerifyTimeout();
        else
            m_RestartWindowEnd.reset();
    }

    // interrupted: Ctrl-C came while the receiver was asked.
    bool BackFromRestart(const DeviceScan& found, bool& interrupted)
    {
        const bool inWindow = m_RestartWindowEnd && Clock::now() < *m_RestartWindowEnd;
        m_RestartWindowEnd.reset();  // a receiver restarts once after its update
        if (!inWindow || found.found != DeviceScan::Found::Receiver)
            return false;
        const ReceiverVersion answer =
            AskReceiverVersion(m_Context, Clock::now() + RestartVersionWait, m_Context.interrupts.Count());
        interrupted = answer.result == ReceiverVersion::Result::Interrupted;
        return answer.versionWord && ReportsVersion(*answer.versionWord, m_Image.record.Version);
    }

    // The update of the device the scan finds now (and its verification); nothing when it has
    // gone before its update began, or Ctrl-C came while its drive was awaited.
    std::optional<DeviceLine> Update(bool& interrupted)
    {
        CUpdateApplication app(m_Context.seams, m_User);
        const DeviceScan scan = app.ScanDevices();
        if (scan.found == DeviceScan::Found::Nothing)
            return std::nullopt;
        DeviceLine line;
        line.kind = scan.found;
        if (scan.found == DeviceScan::Found::Receiver) {
            line.path = scan.receiverPath;
        } else {
            // Its drive is mounted a moment after the device has come.
            interrupted = m_Arrivals.WaitForDrive(Clock::now() + DriveMountWait) == WaitEnd::Interrupted;
            if (interrupted)
                return std::nullopt;
            line.path = Utf8(FindDeviceDrive(m_Context.seams.volumes));
        }

        m_Context.messages.NewProgress();
        line.time = std::chrono::system_clock::now();
        const Clock::time_point start = Clock::now();
        line.outcome = UpdateFoundDevice(m_Context, app);
        line.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        line.channelFailure = app.ChannelFailure();

        if (m_Options.verify && line.outcome.Succeeded()) {
            line.verifyTimeout = VerifyTimeout();
            if (scan.found == DeviceScan::Found::Receiver) {
                line.verification = VerifyReceiver(m_Context, m_Arrivals, m_Image.record, VerifyTimeout());
            } else {
                line.verification.emplace();
                line.verification->result = Verification::Result::ReadBack;
            }
            // With --each as text, the device's line says it.
            if (m_Options.json || !m_Options.each)
                m_Context.messages.Message(VerificationText(*line.verification, m_Image.record, VerifyTimeout()));
        }
        return line;
    }

    int SingleExitCode() const
    {
        if (!m_LastLine) {
            m_Context.messages.Message(LoadText(TextNoUpdateDevice));
            return ExitNoDevice;
        }
        if (!m_LastLine->outcome.Succeeded())
            return ExitCodeFor(m_LastLine->outcome);
        const std::optional<Verification>& verification = m_LastLine->verification;
        if (!verification || verification->Verified())
            return ExitSuccess;
        return verification->result == Verification::Result::Stopped ? ExitInterrupted : ExitNotVerified;
    }

    int EachExitCode(RunEnd end)
    {
        const RunTally& tally = m_Report.Counts();
        if (tally.interrupted)
            return ExitInterrupted;
        if (end == RunEnd::ImageChanged)
            return ExitFileRefused;
        if (tally.failed > 0)
            return ExitFailure;
        if (tally.notVerified > 0)
            return ExitNotVerified;
        return tally.updated > 0 ? ExitSuccess : ExitNoDevice;
    }

    CommandContext& m_Context;
    const UpdateOptions& m_Options;
    const RunImage& m_Image;
    CDeviceArrivals m_Arrivals;
    CTerminalUser m_User;
    CRunReport m_Report;
    std::optional<DeviceLine> m_LastLine;
    std::optional<Clock::time_point> m_RestartWindowEnd;
};

// A file named on the command line (UTF-8 bytes).
std::filesystem::path PathOf(const std::string& argument)
{
    return std::filesystem::path(std::u8string(argument.begin(), argument.end()));
}

}  // namespace

int RunUpdateRun(CommandContext& context, const std::string& file, bool yes, const UpdateOptions& options)
{
    std::optional<CScopedInterruptHandlers> handlers;
    if (context.takeOverSignals)
        handlers.emplace(context.interrupts);

    // The image is checked, fingerprinted and confirmed once, before any device hears of it.
    const auto path = FileArgument(file);
    const ImageInspection inspection = path ? InspectImageFile(*path) : ImageInspection{};
    if (!inspection.Accepted()) {
        context.messages.Message(ImageProblemText(inspection.problem));
        return ExitFileRefused;
    }
    const std::optional<std::string> sha256 = FileSha256(*path);
    if (!sha256) {
        context.messages.Message(LoadText(TextOpenFileError));
        return ExitFileRefused;
    }
    const RunImage image{*path, *sha256, *inspection.record};

    CJsonLinesLog log;
    if (!options.log.empty() && !log.Open(PathOf(options.log))) {
        const std::wstring shown = WideFromPath(PathOf(options.log)).value_or(L"?");
        context.messages.Message(LoadText(TextLogCannotBeOpened, {shown}));
        return ExitFailure;
    }

    // Without --wait and --each, a missing device ends the command before any question, as
    // for a plain update.
    std::optional<DeviceScan> present;
    if (!options.waitSeconds && !options.each) {
        CTerminalUser user(context.messages);
        CUpdateApplication app(context.seams, user);
        present = app.ScanDevices();
        if (present->found == DeviceScan::Found::Nothing) {
            if (present->receiverProblem.kind != HidFailureKind::None)
                context.messages.Message(ReceiverProblemText(present->receiverProblem));
            context.messages.Message(LoadText(TextNoUpdateDevice));
            return ExitNoDevice;
        }
    }
    if (const auto refused = ConfirmImageVersion(context, image.record, yes))
        return *refused;

    CUpdateRun run(context, options, image, log);
    return run.Run(present);
}
