#pragma once
// Version numbers as the user reads them. The arithmetic is single precision on purpose: the
// receiver's own tools show the same digits, large words included (V167772.16).
#include "common/DatImage.h"

#include <cstdint>
#include <string>

// The confirmation question for a chosen image, text 25 or (beta number not 0) text 31 in the
// user's language.
std::wstring ConfirmationText(const FirmwareInfo& info);

// The version a record states, as the confirmation shows it but without the question: "V2.05",
// or "V2.61  Beta3" when the beta number is not 0.
std::wstring RecordVersionText(const FirmwareInfo& info);

// The status line's text for a version word the receiver reported: "V1.23" from the low half,
// "?" when the receiver has no version (0xFFFFFFFF).
std::wstring StatusVersionText(std::uint32_t versionWord);
