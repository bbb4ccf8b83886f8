// update FILE: the whole update through the core, as the window's Update button runs it: the
// HID update for the receiver, the drive copy for a drive-copy model. Nothing is written to
// the device before the user has answered the question about it.
#include "app/UpdateApplication.h"
#include "app/VersionText.h"
#include "cli/Commands.h"
#include "cli/ConsoleAnswer.h"
#include "cli/DeviceWait.h"
#include "cli/ExitCodes.h"
#include "cli/FailureReason.h"
#include "cli/FileArgument.h"
#include "cli/ImageProblemText.h"
#include "cli/PlaceholderNote.h"
#include "cli/ReceiverProblem.h"
#include "cli/ReceiverVersion.h"
#include "cli/StopReason.h"
#include "cli/TerminalUser.h"
#include "cli/UpdateQuestions.h"
#include "cli/UpdateRun.h"
#include "cli/UpdateSteps.h"
#include "cli/Utf8.h"
#include "common/DatImage.h"
#include "common/Texts.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

enum class Answer { Yes, No, InputClosed, Interrupted };

// Only an explicit yes is a yes.
bool IsYes(std::string line)
{
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    line.erase(0, std::min(line.size(), line.find_first_not_of(" \t")));
    std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::tolower(c); });
    return line == "y" || line == "yes" || line == "\xE6\x98\xAF";  // 是
}

Answer Confirm(CommandContext& context, const std::wstring& question, bool yes)
{
    if (yes) {
        context.messages.Message(question);
        // The system may have asked the program to end before anything reached the device.
        return context.interrupts.StopRequested() == StopReason::None ? Answer::Yes : Answer::Interrupted;
    }
    context.messages.Ask(question + L" [y/N] ");
    const ConsoleAnswer answer = ReadConsoleAnswer(context.in, context.interrupts);
    if (answer.end == ConsoleAnswer::End::Interrupted)
        return Answer::Interrupted;
    if (answer.end == ConsoleAnswer::End::Closed)
        return Answer::InputClosed;
    return IsYes(answer.line) ? Answer::Yes : Answer::No;
}

// The exit code for an answer other than yes, after saying so; inputClosedText names what could
// not be confirmed.
int Refused(CommandContext& context, Answer answer, int inputClosedText)
{
    switch (answer) {
    case Answer::Yes:
        break;
    case Answer::InputClosed:
        context.messages.Message(LoadText(inputClosedText));
        [[fallthrough]];
    case Answer::No:
        context.messages.Message(LoadText(TextNotConfirmed));
        return ExitNotConfirmed;
    case Answer::Interrupted:
        context.messages.Message(L"");
        TellStopReason(context.messages, context.interrupts);
        context.messages.Message(LoadText(TextNotConfirmed));
        return InterruptedExitCode(context.interrupts);
    }
    return ExitSuccess;
}

// For the receiver: the image check, the receiver's version, the question. ExitSuccess when the
// update may begin; the confirmed record is then the user's answer to the core's confirmation.
int PrepareReceiverUpdate(CommandContext& context, CTerminalUser& user, const ImageName& image, bool yes,
                          std::chrono::milliseconds versionWait)
{
    const std::wstring& path = image.path;
    // The file is judged before anything reaches the receiver; the core checks it again when
    // the stream starts.
    const ImageInspection inspection = InspectImageFile(path);
    if (!inspection.Accepted()) {
        context.messages.Lines(RefusedFileLines(image.shown, inspection));
        return ExitFileRefused;
    }
    // The version it runs now goes into the question; only the version query reaches it.
    const ReceiverVersion version = AskReceiverVersion(context, versionWait);
    switch (version.result) {
    case ReceiverVersion::Result::Answered:
    case ReceiverVersion::Result::NoAnswer:
        break;
    case ReceiverVersion::Result::NoReceiver:
        context.messages.Message(LoadText(TextNoUpdateDevice));
        return ExitNoDevice;
    case ReceiverVersion::Result::CannotOpen:
        context.messages.Message(ReceiverProblemText(version.openFailure));
        return ExitNoDevice;
    case ReceiverVersion::Result::Interrupted:
        return Refused(context, Answer::Interrupted, TextInputClosed);
    }
    // Confirmed before the receiver is asked to update, so nobody is left at a question while
    // the receiver waits for its image.
    const Answer answer = Confirm(context, UpdateQuestion(*inspection.record, version.versionWord), yes);
    if (answer != Answer::Yes)
        return Refused(context, answer, TextInputClosed);
    user.SetConfirmedImage(*inspection.record);
    return ExitSuccess;
}

// For a drive-copy model: the file holds its whole drive-copy image, the drive is there, and
// the user says yes to the copy.
int PrepareDriveCopy(CommandContext& context, CUpdateApplication& app, const ImageName& image, bool yes)
{
    FileOpenFailure failure;
    const ImageFile file = OpenImageFile(image.path, &failure);
    if (!file) {
        context.messages.Lines(CannotOpenLines(image.shown, failure));
        return ExitFileRefused;
    }
    const auto driveImage = ReadDriveImage(file.get());
    if (!driveImage) {
        const ImageInspection inspection = InspectImage(file.get());
        if (inspection.infoOffset)
            context.messages.Message(LoadText(TextDriveImageCutShort, {std::to_wstring(*inspection.infoOffset)}));
        else
            context.messages.Message(ImageProblemText(inspection.problem));
        return ExitFileRefused;
    }
    const std::wstring drive = app.FindDeviceDrive();
    if (drive.empty()) {
        context.messages.Message(LoadText(TextNoUpdateDrive));
        return ExitNoDevice;
    }
    const std::wstring question = DriveCopyQuestion(image.shown, driveImage->size(), drive);
    return Refused(context, Confirm(context, question, yes), TextCopyInputClosed);
}

}  // namespace

std::optional<int> ConfirmImageVersion(CommandContext& context, const FirmwareInfo& record, bool yes)
{
    const int refused = Refused(context, Confirm(context, ConfirmationText(record), yes), TextInputClosed);
    return refused == ExitSuccess ? std::nullopt : std::optional<int>(refused);
}

UpdateOutcome UpdateFoundDevice(CommandContext& context, CUpdateApplication& app)
{
    const int pressesBefore = context.interrupts.Count();
    app.OnUpdateButton();
    WaitForDevice([&] { return !app.WorkersRunning(); }, context.interrupts, pressesBefore, 2, context.messages,
                  LoadText(TextInterruptWarning));
    // After a second Ctrl-C (or the system's request to end) the workers end after their
    // current pass and are joined; an update that had ended its own way by then keeps its outcome.
    app.Close();

    const UpdateOutcome outcome = app.LastOutcome().value_or(UpdateOutcome{UpdateEnding::Stopped});
    if (outcome.ending == UpdateEnding::Stopped) {
        TellStopReason(context.messages, context.interrupts);
        context.messages.Message(LoadText(TextUpdateStopped));
    }
    if (outcome.ending == UpdateEnding::ChannelNotOpened)
        context.messages.Message(ReceiverProblemText(app.ChannelFailure()));
    context.messages.Lines(FailureReasonLines(outcome, app.ChannelFailure(), app.ReplySilenceLimit()));
    return outcome;
}

int RunUpdate(CommandContext& context, const std::string& file, bool yes, std::chrono::milliseconds versionWait,
              const UpdateOptions& options)
{
    // Waiting for devices, one device after another, the version checked afterwards, the
    // records of each device: the update run.
    if (options.Any())
        return RunUpdateRun(context, file, yes, options);

    std::optional<CScopedInterruptHandlers> handlers;
    if (context.takeOverSignals)
        handlers.emplace(context.interrupts);

    const ImageName image = ImageNameOf(file);
    CTerminalUser user(context.messages);
    user.SetChosenFile(image.path);
    CUpdateApplication app(context.seams, user);

    const DeviceScan scan = app.ScanDevices();
    int prepared = ExitSuccess;
    switch (scan.found) {
    case DeviceScan::Found::Nothing:
        if (scan.receiverProblem.kind != HidFailureKind::None)
            context.messages.Message(ReceiverProblemText(scan.receiverProblem));
        context.messages.Message(LoadText(TextNoUpdateDevice));
        TellPlaceholderIds(context);
        return ExitNoDevice;
    case DeviceScan::Found::Receiver:
        prepared = PrepareReceiverUpdate(context, user, image, yes, versionWait);
        break;
    case DeviceScan::Found::DriveCopyModel:
        prepared = PrepareDriveCopy(context, app, image, yes);
        break;
    }
    if (prepared != ExitSuccess)
        return prepared;
    const UpdateOutcome outcome = UpdateFoundDevice(context, app);
    return ExitCodeFor(outcome, context.interrupts.StopRequested());
}
