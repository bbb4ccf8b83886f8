#include "cli/ReceiverProblem.h"

#include "common/Texts.h"
#include "common/WidePath.h"

std::wstring ReceiverProblemText(const HidFailure& failure)
{
    if (failure.kind == HidFailureKind::PermissionDenied)
        return LoadText(TextReceiverRefusedHelp);
    std::wstring text = LoadText(TextReceiverCannotBeOpened);
    // The system's own words, in UTF-8 (on Windows in the system's language).
    if (!failure.text.empty()) {
        const std::u8string utf8(failure.text.begin(), failure.text.end());
        const auto words = WideFromPath(std::filesystem::path(utf8));
        text += L" (" + words.value_or(std::wstring(failure.text.begin(), failure.text.end())) + L")";
    }
    return text;
}
