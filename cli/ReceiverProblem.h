#pragma once
// Why the receiver's interface could not be opened, in the user's language, with the fix
// where there is one (the udev rule, when this user may not open it).
#include "device/HidBus.h"

#include <string>

std::wstring ReceiverProblemText(const HidFailure& failure);
