#include "cli/ReceiverProblem.h"

#include "common/Texts.h"

namespace {

// The text, then the system's own words as hidapi gives them (plain ASCII in practice).
std::wstring WithSystemWords(std::wstring text, const HidFailure& failure)
{
    if (!failure.text.empty())
        text += L" (" + std::wstring(failure.text.begin(), failure.text.end()) + L")";
    return text;
}

}  // namespace

std::wstring ReceiverProblemText(const HidFailure& failure)
{
    if (failure.kind == HidFailureKind::PermissionDenied)
        return LoadText(TextReceiverNoAccessHelp);
    return WithSystemWords(LoadText(TextReceiverCannotBeOpened), failure);
}

std::wstring ReportNotWrittenText(const HidFailure& failure)
{
    return WithSystemWords(LoadText(TextReportNotWritten), failure);
}
