#pragma once
// Why a file does not pass the image check, for people (in their language) and for scripts.
#include "common/DatImage.h"

#include <string>

// The reason in the user's language; empty for ImageProblem::None.
std::wstring ImageProblemText(ImageProblem problem);

// The reason's stable name in the JSON output ("payload-cut-short", ...); empty for None.
std::string ImageProblemName(ImageProblem problem);
