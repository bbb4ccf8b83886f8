#pragma once
// What the device, protocol and drive-copy code need from the user, without knowing the
// window system. The main dialog implements it; tests implement it as a scripted user.
//
// Every operation may be called from any thread. The dialog carries each one out on the
// GUI thread and blocks the caller until it is done (for the modal ones: until the user
// has answered), except SetProgress: it comes once per chunk of the image, so it only
// publishes the position and returns; the window shows it soon after, in order with the
// calls that came before and after it, and only a changed position costs anything. Once the
// window is closing, the modal ones return at once as if the user had cancelled (ShowPrompt 2,
// ChooseFile no file) so that no worker waits forever.
#include "common/DatImage.h"

#include <optional>
#include <string>

// ShowPrompt's button forms (any value but PromptFormOkCancel shows OK alone) and answers.
constexpr int PromptFormOkOnly = 0;
constexpr int PromptFormOkCancel = 1;
constexpr int PromptOk = 1;
constexpr int PromptCancel = 2;
constexpr int PromptNotShown = -1;

// The dialogs that wait for the user's answer.
class IUserDialogs {
public:
    virtual ~IUserDialogs() = default;

    // The tool's own prompt. form 1: OK and Cancel; any other value: OK alone.
    // Returns 1 for OK, 2 for Cancel or closing, -1 when the prompt cannot be shown.
    virtual int ShowPrompt(std::wstring text, int form) = 0;

    // The version confirmation of a chosen image: text is the question (text 25 or 31 with the
    // version), record the record that states it. 1 confirms; every other answer leaves the
    // receiver untouched. The windows ask with the OK-and-Cancel prompt; a front end that had
    // the image confirmed before the update began answers from the record.
    virtual int ConfirmImage(const std::wstring& text, const FirmwareInfo& record)
    {
        (void)record;
        return ShowPrompt(text, PromptFormOkCancel);
    }

    // The standard message box with an OK button, owned by the main window.
    virtual void ShowMessageBox(const std::wstring& text, const std::wstring& caption) = 0;

    // An open-file chooser showing one file type, described by filterText, which ends with the
    // pattern in parentheses ("File type(*.dat)"), and matching pattern ("*.dat"), starting in
    // initialFolder with initialName in its file name box: the update's chooser starts with the
    // pattern there, the drive copy's with an empty name. A chooser without a name box (the
    // Linux window's) starts in initialFolder alone.
    // Returns the chosen full path, or nothing when the user cancelled.
    virtual std::optional<std::wstring> ChooseFile(const std::wstring& filterText, const std::wstring& pattern,
                                                   const std::wstring& initialName,
                                                   const std::wstring& initialFolder) = 0;
};

// The dialogs, and the controls the device side changes.
class IUserInterface : public IUserDialogs {
public:
    // The Update button, control 123.
    virtual void EnableUpdateButton(bool enable) = 0;

    // The status line, control 116: true shows the status text, false empties the line
    // (the status text itself is kept). The application says there, instead of nothing, why an
    // attached receiver cannot be used (CHid::ScanFailure).
    virtual void ShowStatusLine(bool show) = 0;

    // Stores text as the status text and shows it in the status line at once.
    virtual void SetStatusText(const std::wstring& text) = 0;

    // The progress bar, control 119, range 0 to 100. Positions above 100 show as 100.
    virtual void SetProgress(unsigned position) = 0;
};
