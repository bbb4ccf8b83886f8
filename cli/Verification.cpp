/*
 * Checks after an update which version the receiver reports, and turns the result into words or a
 * fixed name. VerifyReceiver alternates between asking for the version and waiting for a device
 * change, both under one deadline and one Ctrl-C count. The Verification it fills is what
 * VerificationText and VerificationName read.
 */
#include "cli/Verification.h"

#include "app/VersionText.h"
#include "cli/ReceiverVersion.h"
#include "cli/Seconds.h"
#include "common/Texts.h"

#include <algorithm>
#include <cstdio>

Verification VerifyReceiver(CommandContext& context, CDeviceArrivals& arrivals, const FirmwareInfo& image,
                            std::chrono::milliseconds timeout)
{
    context.messages.Message(LoadText(TextVerifying, {SecondsText(timeout)}));
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Counted once before the loop, so a press that falls between a query and a wait is still
    // noticed by the next call.
    const int pressesBefore = context.interrupts.Count();
    Verification verification;
    bool gone = false;
    bool there = false;
    for (;;) {
        const ReceiverVersion answer = AskReceiverVersion(context, deadline, pressesBefore);
        if (answer.result == ReceiverVersion::Result::Interrupted) {
            verification.result = Verification::Result::Stopped;
            return verification;
        }
        there = answer.Present();
        // gone stays true once set, and must be updated before restartSeen. Answers of present,
        // absent, present set restartSeen on the third; present throughout leaves it false.
        gone = gone || !there;
        verification.restartSeen = verification.restartSeen || (gone && there);
        if (const auto word = answer.versionWord) {
            verification.versionWord = word;
            if (std::find(verification.versionsSeen.begin(), verification.versionsSeen.end(), *word)
                == verification.versionsSeen.end())
                verification.versionsSeen.push_back(*word);
            // Only a match ends the loop early; another version is recorded and the wait goes on.
            if (ReportsVersion(*word, image.Version)) {
                verification.result = Verification::Result::Verified;
                return verification;
            }
        }
        const CDeviceChanges::Wake wake = arrivals.WaitForChange(deadline, pressesBefore);
        if (wake == CDeviceChanges::Wake::Interrupted) {
            verification.result = Verification::Result::Stopped;
            return verification;
        }
        if (wake == CDeviceChanges::Wake::TimedOut)
            break;
    }
    // there comes from the last answer, while versionWord may be older: a receiver that reported
    // its old version and then came back silent counts as Different, not NoAnswer.
    if (!there)
        verification.result = Verification::Result::NotBack;
    else if (verification.versionWord)
        verification.result = Verification::Result::Different;
    else
        verification.result = Verification::Result::NoAnswer;
    return verification;
}

std::wstring VerificationText(const Verification& verification, const FirmwareInfo& image,
                              std::chrono::milliseconds timeout)
{
    // Verified and Different read versionWord without a check, so a result of either kind must
    // carry one, as VerifyReceiver ensures.
    switch (verification.result) {
    case Verification::Result::Verified:
        return LoadText(TextVerified, {StatusVersionText(*verification.versionWord)});
    case Verification::Result::Different:
        return LoadText(TextNotVerifiedDifferent,
                        {StatusVersionText(*verification.versionWord), RecordVersionText(image)});
    case Verification::Result::NoAnswer:
        return LoadText(TextNotVerifiedNoAnswer, {SecondsText(timeout)});
    case Verification::Result::NotBack:
        return LoadText(TextNotVerifiedNotBack, {SecondsText(timeout)});
    case Verification::Result::Stopped:
        return LoadText(TextVerificationStopped);
    case Verification::Result::ReadBack:
        return LoadText(TextVerifiedReadBack);
    }
    return {};
}

// These names are the documented "result" values in cli/UpdateRunFields.h, so changing one changes
// the JSON interface.
std::string VerificationName(Verification::Result result)
{
    switch (result) {
    case Verification::Result::Verified:
        return "verified";
    case Verification::Result::Different:
        return "different";
    case Verification::Result::NoAnswer:
        return "no-answer";
    case Verification::Result::NotBack:
        return "not-back";
    case Verification::Result::Stopped:
        return "stopped";
    case Verification::Result::ReadBack:
        return "read-back";
    }
    return {};
}
