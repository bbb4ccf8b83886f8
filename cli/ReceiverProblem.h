#pragma once
// What went wrong on the receiver's channel, in the user's language: why its interface could not
// be opened, with the fix where there is one (the udev rule, when this user may not open it),
// with the system's own words.
#include "device/HidBus.h"

#include <string>

std::wstring ReceiverProblemText(const HidFailure& failure);
// The system's own words for a failure (UTF-8, on Windows in the system's language); "?" when it
// gave none.
std::wstring SystemWords(const HidFailure& failure);
