#pragma once
// The main window's layout (dialog template 102), in dialog units.
#include "qt/DialogUnits.h"

constexpr int IdStatusLine = 116;
constexpr int IdInstructions = 115;
constexpr int IdProgress = 119;
constexpr int IdUpdateButton = 123;

constexpr DialogUnitRect MainDialogSize{0, 0, 251, 162};

// The instruction text runs 15 units past the dialog's right edge; the window clips it.
constexpr DialogUnitRect StatusLineRect{83, 117, 85, 12};
constexpr DialogUnitRect InstructionsRect{7, 23, 259, 82};
constexpr DialogUnitRect ProgressRect{7, 7, 237, 14};
constexpr DialogUnitRect UpdateButtonRect{7, 133, 237, 22};

constexpr const char* UpdateButtonCaption = "USB_Update";

// The template font, used by every control except the instruction text.
constexpr const char* TemplateFontFace = "宋体";
constexpr int TemplateFontPixels = 12;  // 9 points at 96 dpi

// The instruction text's font is both windows' (app/InstructionFont.h).
