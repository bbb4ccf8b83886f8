#pragma once
// Why a file does not pass the image check, for people (in their language) and for scripts.
#include "common/DatImage.h"

#include <string>
#include <vector>

// The reason in the user's language; empty for ImageProblem::None.
std::wstring ImageProblemText(ImageProblem problem);

// The reason's stable name in the JSON output ("payload-cut-short", ...); empty for None.
std::string ImageProblemName(ImageProblem problem);

// Why a file could not be opened, in the user's language ("it is a folder, not a file") or in
// the system's own words ("No such file or directory").
std::wstring FileOpenFailureText(const FileOpenFailure& failure);

// What the terminal says about a file that cannot be opened: the windows' message, then the
// path and why on a line of their own.
std::vector<std::wstring> CannotOpenLines(const std::wstring& path, const FileOpenFailure& failure);

// What the terminal says about a file the image check refused: why, with the path and the
// system's reason when it cannot be opened at all.
std::vector<std::wstring> RefusedFileLines(const std::wstring& path, const ImageInspection& inspection);
