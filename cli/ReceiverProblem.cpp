#include "cli/ReceiverProblem.h"

#include "common/Texts.h"

std::wstring ReceiverProblemText(const HidFailure& failure)
{
    if (failure.kind == HidFailureKind::PermissionDenied)
        return LoadText(TextReceiverNoAccessHelp);
    std::wstring text = LoadText(TextReceiverCannotBeOpened);
    // The system's own words, as hidapi gives them (plain ASCII in practice).
    if (!failure.text.empty())
        text += L" (" + std::wstring(failure.text.begin(), failure.text.end()) + L")";
    return text;
}
