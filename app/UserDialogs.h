#pragma once
// The dialogs a front end shows for the application: the tool's prompt, the message box, the
// version confirmation and the file chooser. The application decides their words and forms
// (OutcomeWording and the texts beside it); the front end only shows them and returns the
// user's answer.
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
