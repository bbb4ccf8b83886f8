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
