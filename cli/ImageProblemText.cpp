/*
 * Turns image problems and open failures into text for the terminal and fixed names for JSON.
 * RefusedFileLines is the entry for a refused file: it sends an open failure through
 * CannotOpenLines to FileOpenFailureText, and the other problems to ImageProblemText. The switches
 * have no default, and a value outside the enumeration falls through to the code below them.
 */
#include "cli/ImageProblemText.h"

#include "common/Texts.h"

std::wstring ImageProblemText(ImageProblem problem)
{
    switch (problem) {
    case ImageProblem::None:
        return {};
    case ImageProblem::CannotOpen:
        return LoadText(TextOpenFileError);
    case ImageProblem::Empty:
        return LoadText(TextImageEmpty);
    case ImageProblem::HeaderCutShort:
        return LoadText(TextImageHeaderCutShort);
    case ImageProblem::RecordOutsideFile:
        return LoadText(TextImageRecordOutsideFile);
    case ImageProblem::NoPayload:
        return LoadText(TextImageNoPayload);
    case ImageProblem::PayloadCutShort:
        return LoadText(TextImagePayloadCutShort);
    }
    return {};
}

std::string ImageProblemName(ImageProblem problem)
{
    switch (problem) {
    case ImageProblem::None:
        return {};
    case ImageProblem::CannotOpen:
        return "cannot-open";
    case ImageProblem::Empty:
        return "empty";
    case ImageProblem::HeaderCutShort:
        return "header-cut-short";
    case ImageProblem::RecordOutsideFile:
        return "record-outside-file";
    case ImageProblem::NoPayload:
        return "no-payload";
    case ImageProblem::PayloadCutShort:
        return "payload-cut-short";
    }
    return {};
}

std::wstring FileOpenFailureText(const FileOpenFailure& failure)
{
    switch (failure.kind) {
    case FileOpenFailure::Kind::None:
        return {};
    // This kind leaves the switch, to have its words built from the error code below.
    case FileOpenFailure::Kind::System:
        break;
    case FileOpenFailure::Kind::Folder:
        return LoadText(TextFileIsFolder);
    case FileOpenFailure::Kind::Fifo:
        return LoadText(TextFileIsFifo);
    case FileOpenFailure::Kind::Device:
        return LoadText(TextFileIsDevice);
    case FileOpenFailure::Kind::NotRegular:
        return LoadText(TextFileNotRegular);
    }
    // The C library's words are ASCII in the "C" locale the program keeps.
    const std::string words = failure.error.message();
    std::wstring text;
    for (const char c : words)
        text.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<wchar_t>(c) : L'?');
    return text;
}

// The path is printed as given, so a caller may pass a display form, as RunInfo does with
// ImageName::shown.
std::vector<std::wstring> CannotOpenLines(const std::wstring& path, const FileOpenFailure& failure)
{
    return {LoadText(TextOpenFileError), path + L": " + FileOpenFailureText(failure)};
}

std::vector<std::wstring> RefusedFileLines(const std::wstring& path, const ImageInspection& inspection)
{
    // openFailure is read for this problem alone; the others need no path or system reason.
    if (inspection.problem == ImageProblem::CannotOpen)
        return CannotOpenLines(path, inspection.openFailure);
    return {ImageProblemText(inspection.problem)};
}
