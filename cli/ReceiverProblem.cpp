#include "cli/ReceiverProblem.h"

#include "common/Texts.h"
#include "common/WidePath.h"

namespace {

// The text, then the system's own words, in UTF-8 (on Windows in the system's language).
std::wstring WithSystemWords(std::wstring text, const HidFailure& failure)
{
    if (!failure.text.empty()) {
        const std::u8string utf8(failure.text.begin(), failure.text.end());
        const auto words = WideFromPath(std::filesystem::path(utf8));
        text += L" (" + words.value_or(std::wstring(failure.text.begin(), failure.text.end())) + L")";
    }
    return text;
}

}  // namespace

std::wstring ReceiverProblemText(const HidFailure& failure)
{
    if (failure.kind == HidFailureKind::PermissionDenied)
        return LoadText(TextReceiverRefusedHelp);
    return WithSystemWords(LoadText(TextReceiverCannotBeOpened), failure);
}

std::wstring ReportNotWrittenText(const HidFailure& failure)
{
    return WithSystemWords(LoadText(TextReportNotWritten), failure);
}
