#pragma once
// What the user is told, made from the typed calls of the device, protocol and drive-copy code:
// how an update or a drive copy ended (which text, prompt or message box, which caption), the
// image chooser's words, and the progress bar's position. Every front end takes its words from
// here: the windows show them, the terminal prints them.
#include "common/UpdateOutcome.h"

#include <cstdint>
#include <string>

// How the windows tell of an outcome.
enum class MessageForm {
    None,  // nothing is shown (the text is the terminal's, for its own lines)
    Prompt,  // the tool's prompt with OK alone
    MessageBox,  // the standard message box with an OK button, under caption
};

struct UserMessage {
    MessageForm form = MessageForm::None;
    std::wstring text;
    std::wstring caption;  // MessageBox only

    bool operator==(const UserMessage&) const = default;
};

// The one place that words an outcome, in the user's language.
UserMessage OutcomeWording(const OutcomeReport& report);

// The file chooser for an image: its one file type (described by filterText, which ends with
// the pattern in parentheses), and what its name box starts with.
struct ImageChooserWords {
    std::wstring filterText;
    std::wstring pattern;
    std::wstring initialName;  // the update's chooser: the pattern; the drive copy's: empty
};
ImageChooserWords ChooserWording(UpdateWork work);

// The bar's position for sentBytes of totalBytes: 0 to ProgressMaximum (a last chunk that
// carries bytes from behind the payload shows as the maximum).
unsigned ProgressPercent(std::uint64_t sentBytes, std::uint64_t totalBytes);
