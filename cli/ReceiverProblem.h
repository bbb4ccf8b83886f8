#pragma once
// What went wrong on the receiver's channel, in the user's language: why its interface could not
// be opened, with the fix where there is one (the udev rule, when this user may not open it), and
// a report of the update that could not be written. Both with the system's own words.
#include "device/HidBus.h"

#include <string>

std::wstring ReceiverProblemText(const HidFailure& failure);
std::wstring ReportNotWrittenText(const HidFailure& failure);
