#pragma once
// What the device, protocol and drive-copy code tell the user and ask of them, as typed calls:
// which image, whether its version is the one to install, how far the stream is, what the
// device state means for the button and the status line, the receiver's version and how an
// update ended. The application turns each into words and dialogs (app/); tests implement it
// as a scripted user.
//
// Every operation may be called from any thread. The application carries each one out and
// blocks the caller until it is done (for the dialogs: until the user has answered), except
// ShowProgress: it comes once per chunk of the image, so it only publishes the position and
// returns; the window shows it soon after, in order with the calls that came before and after
// it. Once the window is closing, the dialogs return at once as if the user had cancelled, so
// that no worker waits forever.
#include "common/DatImage.h"
#include "common/UpdateOutcome.h"

#include <cstdint>
#include <optional>
#include <string>

class IUserInterface {
public:
    virtual ~IUserInterface() = default;

    // The ".dat" image for this work, chosen by the user starting in initialFolder. The chosen
    // full path, or nothing when the user cancelled.
    virtual std::optional<std::wstring> ChooseImage(UpdateWork work, const std::wstring& initialFolder) = 0;

    // The version confirmation of a chosen image, whose record states the version. True only
    // for a yes; every other answer (a cancel, a closing window) leaves the receiver untouched.
    virtual bool ConfirmImage(const FirmwareInfo& record) = 0;

    // The stream has sent sentBytes of the payload's totalBytes (the last chunk may carry bytes
    // from behind the payload, so sentBytes may pass totalBytes). Never waits.
    virtual void ShowProgress(std::uint64_t sentBytes, std::uint64_t totalBytes) = 0;
    // The update has ended: the bar goes back to its start.
    virtual void ResetProgress() = 0;

    // The Update button as the device state decides it.
    virtual void EnableUpdateButton(bool enable) = 0;
    // The status line as the device state decides it: true shows the receiver's version, false
    // empties the line (the version is kept). The application says there, instead of nothing,
    // why an attached receiver cannot be used.
    virtual void ShowStatusLine(bool show) = 0;
    // The receiver reported its version word (0xFFFFFFFF: it has none); shown at once.
    virtual void ShowVersion(std::uint32_t versionWord) = 0;

    // An update or a drive copy ended in a way the user is told of, or a press was refused.
    // Returns once the user has been told (a prompt or a message box answered).
    virtual void ReportOutcome(const OutcomeReport& report) = 0;
};
