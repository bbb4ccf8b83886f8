/*
 * Turns the typed results of recording and replaying into sentences for the user. Each public
 * function picks a text by its number, converts the result's values to wide strings with the
 * helpers Wide and Hex, and lets LoadText put them in. No state is kept between calls, so the
 * order of calls does not matter. An event or line number of 0 selects a different sentence,
 * because there is then no event or line to name.
 */
#include "app/RecordingTexts.h"

#include "common/Texts.h"
#include "common/WidePath.h"

namespace {

// The reader's own words are ASCII; a byte beyond it (from a damaged file) shows as '?'.
std::wstring Wide(const std::string& text)
{
    std::wstring wide;
    for (char c : text)
        wide.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<wchar_t>(c) : L'?');
    return wide;
}

std::wstring Hex(const std::vector<std::uint8_t>& bytes)
{
    constexpr wchar_t digits[] = L"0123456789abcdef";
    std::wstring text;
    for (std::uint8_t byte : bytes) {
        // High half first, so 0x3F gives "3f" and every byte takes exactly two digits; an empty
        // vector gives an empty string.
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return text;
}

int KindText(RecordingProblemKind kind)
{
    // Without a default label a compiler can warn when a new kind is not handled here. BadField
    // leaves the switch to share the final return, which also catches a value outside the
    // enumeration.
    switch (kind) {
    case RecordingProblemKind::CannotOpen:
        return TextRecordingCannotOpen;
    case RecordingProblemKind::NotJson:
        return TextRecordingNotJson;
    case RecordingProblemKind::NotARecording:
        return TextRecordingNoHeader;
    case RecordingProblemKind::NewerFormat:
        return TextRecordingNewerFormat;
    case RecordingProblemKind::CutShort:
        return TextRecordingCutShort;
    case RecordingProblemKind::UnknownEvent:
        return TextRecordingUnknownEvent;
    case RecordingProblemKind::WrongLength:
        return TextRecordingWrongLength;
    case RecordingProblemKind::BadField:
        break;
    }
    return TextRecordingBadField;
}

}  // namespace

std::wstring RecordingNoticeText(const std::filesystem::path& file)
{
    return LoadText(TextRecordingHoldsFirmware) + L" " + file.wstring();
}

std::wstring RecordingNotWrittenText(const std::string& reason)
{
    return LoadText(TextRecordingNotWritten, {Wide(reason)});
}

std::wstring RecordingProblemText(const std::filesystem::path& file, const RecordingProblem& problem)
{
    // The reason is worded first and then placed whole into the outer sentence that names the
    // file.
    const std::wstring why = LoadText(KindText(problem.kind), {Wide(problem.detail)});
    if (problem.line == 0)  // the file as a whole
        return LoadText(TextRecordingFileCannotBeReplayed, {file.wstring(), why});
    return LoadText(TextRecordingCannotBeReplayed, {file.wstring(), std::to_wstring(problem.line), why});
}

std::wstring ReplayMismatchText(const ReplayMismatch& mismatch)
{
    // Event 0 stands for a write after the recording's end: nothing was expected, so only the
    // written bytes are shown.
    if (mismatch.event == 0)
        return LoadText(TextReplayBeyondEnd, {Hex(mismatch.written)});
    return LoadText(TextReplayMismatch, {std::to_wstring(mismatch.event), Hex(mismatch.expected), Hex(mismatch.written),
                                         std::to_wstring(mismatch.firstDifference)});
}

std::wstring ReplayDriveCopyMismatchText(const ReplayDriveCopyMismatch& mismatch)
{
    const RecordedDriveCopy& copied = mismatch.copied;
    // As for written bytes, event 0 leaves no expected copy to compare with, so mismatch.expected
    // is not read.
    if (mismatch.event == 0)
        return LoadText(TextReplayDriveCopyBeyondEnd, {std::to_wstring(copied.length), copied.file, copied.drive});
    const RecordedDriveCopy& expected = mismatch.expected;
    return LoadText(TextReplayDriveCopyMismatch,
                    {std::to_wstring(mismatch.event), std::to_wstring(expected.length), expected.file, expected.drive,
                     std::to_wstring(copied.length), copied.file, copied.drive});
}

std::wstring RecordingTargetText(const std::filesystem::path& file, RecordingTargetProblem problem)
{
    const std::wstring name = WideFromPath(file).value_or(file.wstring());
    switch (problem) {
    case RecordingTargetProblem::None:
        break;
    case RecordingTargetProblem::NotARecording:
        return LoadText(TextRecordWouldReplace, {name});
    case RecordingTargetProblem::NotAFile:
        return LoadText(TextRecordNotAFile, {name});
    case RecordingTargetProblem::IsTheReplay:
        return LoadText(TextRecordIsTheReplay, {name});
    }
    // Reached for None, which yields an empty string.
    return {};
}
