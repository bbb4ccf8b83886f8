#pragma once
// How an update ended, in words: what the windows show for it, why it failed, and stable
// names for scripts and the log.
#include "common/UpdateOutcome.h"
#include "device/HidBus.h"

#include <string>

// The words the windows show when an update ends this way ("Firmware upgraded successful!",
// "Firmware update failure", the drive copy's message), as the application words them; the
// terminal's own where the windows show nothing (a stop, a receiver that cannot be opened, a
// refused confirmation).
std::wstring OutcomeText(const UpdateOutcome& outcome, UpdateWork work);

// Why the update failed, in the user's language; empty for a success and where the message
// already says it all (the drive copy's). channelFailure: why the receiver could not be opened.
std::wstring FailureReason(const UpdateOutcome& outcome, const HidFailure& channelFailure);

// "succeeded", "failed" or "stopped".
std::string OutcomeName(const UpdateOutcome& outcome);
// The ending's stable name: "receiver-failed", "copy-failed", ...
std::string EndingName(UpdateEnding ending);
