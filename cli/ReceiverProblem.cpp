/*
 * Words a failure on the receiver's channel: a refused permission gets the help text alone, other
 * kinds a general sentence with the system's words in parentheses if there are any.
 */
#include "cli/ReceiverProblem.h"

#include "common/Texts.h"
#include "common/WidePath.h"

std::wstring SystemWords(const HidFailure& failure)
{
    if (failure.text.empty())
        return L"?";
    // A path built from char8_t reads the bytes as UTF-8 whatever the system's narrow encoding is.
    // If widening fails, the bytes are widened one by one.
    const std::u8string utf8(failure.text.begin(), failure.text.end());
    return WideFromPath(std::filesystem::path(utf8)).value_or(std::wstring(failure.text.begin(), failure.text.end()));
}

std::wstring ReceiverProblemText(const HidFailure& failure)
{
    if (failure.kind == HidFailureKind::PermissionDenied)
        return LoadText(TextReceiverRefusedHelp);
    std::wstring text = LoadText(TextReceiverCannotBeOpened);
    if (!failure.text.empty())
        text += L" (" + SystemWords(failure) + L")";
    return text;
}
