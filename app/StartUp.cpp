/*
 * Runs one window session from the machine's start to its finish, handing every message to the
 * caller's tell step under the application's name as caption.
 */
#include "app/StartUp.h"

#include "app/MachineSeams.h"
#include "common/Texts.h"

void RunStartUp(const StartUpSteps& steps)
{
    CMachineSeams machine{CMachineSeams::FromEnvironment{}};
    RunStartUp(machine, steps);
}

void RunStartUp(CMachineSeams& machine, const StartUpSteps& steps)
{
    const auto tell = [&steps](const std::wstring& text, StartUpMessage kind) {
        steps.tell(text, LoadText(TextAppName), kind);
    };
    if (const std::wstring problem = machine.StartProblem(); !problem.empty()) {
        tell(problem, StartUpMessage::Problem);
        // Returning here also skips Finish, so a failed start gives no closing notes.
        return;
    }
    for (const std::wstring& notice : machine.StartNotices())
        tell(notice, StartUpMessage::Notice);
    steps.runWindow(machine.Seams());
    // Finish is called only once runWindow has returned.
    for (const std::wstring& note : machine.Finish())
        tell(note, StartUpMessage::ClosingNote);
}
