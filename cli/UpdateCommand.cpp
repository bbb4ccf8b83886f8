// update FILE: the whole update through the core, as the window's Update button runs it: the
// HID update for the receiver, the drive copy for a drive-copy model.
#include "cli/CliCore.h"
#include "cli/Commands.h"
#include "cli/DeviceWait.h"
#include "cli/ExitCodes.h"
#include "cli/FileArgument.h"
#include "cli/ImageProblemText.h"
#include "cli/ReceiverProblem.h"
#include "cli/TerminalUser.h"
#include "cli/Utf8.h"
#include "common/Texts.h"
#include "protocol/ImageInspection.h"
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

// The exit code for what the core showed at the end of an update or a drive copy.
int Outcome(const CTerminalUser& user)
{
    if (user.WasShown(TextUpdateSucceeded))
        return ExitSuccess;
    if (user.WasShown(TextOpenFileError))
        return ExitFileRefused;
    if (user.WasShown(TextNoUpdateDrive))
        return ExitNoDevice;
    if (user.WasShown(TextNotConfirmed))
        return ExitNotConfirmed;
    return ExitFailure;
}

}  // namespace

int RunUpdate(CommandContext& context, const std::string& file, bool yes)
{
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
    CCliCore core(context.seams, user);
    user.SetProgressSource(&core.Engine.Context());

    if (core.Hid.FindUpdateDevice() == 0) {
        const HidFailure failure = core.Hid.ScanFailure();
        if (failure.kind != HidFailureKind::None)
            context.messages.Message(ReceiverProblemText(failure));
        context.messages.Message(LoadText(TextNoUpdateDevice));
        return ExitNoDevice;
    }

    if (core.Hid.DriveCopyMode == 0) {
        // The file is judged before anything reaches the receiver; the core checks it again
        // when the stream starts.
        const ImageInspection inspection = InspectImageFile(*path);
        if (!inspection.Accepted()) {
            context.messages.Message(ImageProblemText(inspection.problem));
            return ExitFileRefused;
        }
        // The version is confirmed before the receiver is asked to update, so nobody is left
        // at a question while the receiver waits for its image. The core's own confirmation
        // then gets the answer given here.
        const std::wstring question = ConfirmationText(*inspection.record);
        switch (Confirm(context, question, yes)) {
        case Answer::Yes:
            break;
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
        user.SetConfirmedText(question);
        if (core.Hid.OpenHidByPath() == 0) {
            context.messages.Message(LoadText(TextReceiverCannotBeOpened));
            return ExitNoDevice;
        }
    }

    const int pressesBefore = context.interrupts.Count();
    core.Engine.OnUpdateButton();
    const WaitEnd end = WaitForDevice([&] { return !core.Engine.WorkersRunning(); }, context.interrupts, pressesBefore,
                                      2, context.messages, LoadText(TextInterruptWarning));
    if (end == WaitEnd::Interrupted) {
        // The workers end after their current pass and are joined; the image file closes.
        core.Engine.Shutdown();
        core.Engine.StopUpdate();
        if (user.WasShown(TextUpdateSucceeded))
            return ExitSuccess;
        context.messages.Message(LoadText(TextUpdateStopped));
        return ExitInterrupted;
    }
    core.Engine.Shutdown();

    // No worker ran at all: the channel could not be opened as the update began.
    if (user.Shown().empty() && user.FileRequests() == 0) {
        context.messages.Message(LoadText(TextReceiverCannotBeOpened));
        return ExitNoDevice;
    }
    return Outcome(user);
}
