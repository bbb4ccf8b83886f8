// update FILE: the whole update through the core, as the window's Update button runs it: the
// HID update for the receiver, the drive copy for a drive-copy model.
#include "app/UpdateApplication.h"
#include "cli/Commands.h"
#include "cli/DeviceWait.h"
#include "cli/ExitCodes.h"
#include "cli/FileArgument.h"
#include "cli/ImageProblemText.h"
#include "cli/ReceiverProblem.h"
#include "cli/TerminalUser.h"
#include "cli/UpdateRun.h"
#include "cli/UpdateSteps.h"
#include "cli/Utf8.h"
#include "common/DatImage.h"
#include "common/Texts.h"
#include "protocol/VersionText.h"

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
        return Answer::Yes;
    }
    context.messages.Ask(question + L" " + LoadText(TextContinueQuestion));
    const int pressesBefore = context.interrupts.Count();
    std::string line;
    const bool read = static_cast<bool>(std::getline(context.in, line));
    if (context.interrupts.Count() != pressesBefore)
        return Answer::Interrupted;
    if (!read)
        return Answer::InputClosed;
    return IsYes(line) ? Answer::Yes : Answer::No;
}

}  // namespace

std::optional<int> ConfirmImageVersion(CommandContext& context, const FirmwareInfo& record, bool yes)
{
    switch (Confirm(context, ConfirmationText(record), yes)) {
    case Answer::Yes:
        return std::nullopt;
    case Answer::InputClosed:
        context.messages.Message(LoadText(TextInputClosed));
        [[fallthrough]];
    case Answer::No:
        context.messages.Message(LoadText(TextNotConfirmed));
        return ExitNotConfirmed;
    case Answer::Interrupted:
        context.messages.Message(L"");
        context.messages.Message(LoadText(TextNotConfirmed));
        return ExitInterrupted;
    }
    return ExitNotConfirmed;
}

UpdateOutcome UpdateFoundDevice(CommandContext& context, CUpdateApplication& app)
{
    const int pressesBefore = context.interrupts.Count();
    app.OnUpdateButton();
    WaitForDevice([&] { return !app.WorkersRunning(); }, context.interrupts, pressesBefore, 2, context.messages,
                  LoadText(TextInterruptWarning));
    // After a second Ctrl-C the workers end after their current pass and are joined; an
    // update that had ended its own way by then keeps its outcome.
    app.Close();

    const UpdateOutcome outcome = app.LastOutcome().value_or(UpdateOutcome{UpdateEnding::Stopped});
    if (outcome.ending == UpdateEnding::Stopped)
        context.messages.Message(LoadText(TextUpdateStopped));
    if (outcome.ending == UpdateEnding::ChannelNotOpened)
        context.messages.Message(ReceiverProblemText(app.ChannelFailure()));
    return outcome;
}

int RunUpdate(CommandContext& context, const std::string& file, bool yes, const UpdateOptions& options)
{
    // Waiting for devices, one device after another, the version checked afterwards, the
    // records of each device: the update run.
    if (options.Any())
        return RunUpdateRun(context, file, yes, options);

    std::optional<CScopedInterruptHandlers> handlers;
    if (context.takeOverSignals)
        handlers.emplace(context.interrupts);

    const auto path = FileArgument(file);
    if (!path) {
        context.messages.Message(LoadText(TextOpenFileError));
        return ExitFileRefused;
    }

    CTerminalUser user(context.messages);
    user.SetChosenFile(*path);
    CUpdateApplication app(context.seams, user);

    const DeviceScan scan = app.ScanDevices();
    if (scan.found == DeviceScan::Found::Nothing) {
        if (scan.receiverProblem.kind != HidFailureKind::None)
            context.messages.Message(ReceiverProblemText(scan.receiverProblem));
        context.messages.Message(LoadText(TextNoUpdateDevice));
        return ExitNoDevice;
    }

    if (scan.found == DeviceScan::Found::Receiver) {
        // The file is judged before anything reaches the receiver; the core checks it again
        // when the stream starts.
        const ImageInspection inspection = InspectImageFile(*path);
        if (!inspection.Accepted()) {
            context.messages.Message(ImageProblemText(inspection.problem));
            return ExitFileRefused;
        }
        // The version is confirmed before the receiver is asked to update, so nobody is left
        // at a question while the receiver waits for its image. The core's own confirmation
        // then gets the answer given here, for this record.
        if (const auto refused = ConfirmImageVersion(context, *inspection.record, yes))
            return *refused;
        user.SetConfirmedImage(*inspection.record);
    }

    return ExitCodeFor(UpdateFoundDevice(context, app));
}
