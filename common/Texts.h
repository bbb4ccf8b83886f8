#pragma once
// Texts and bitmaps by their short number, in the user's language or the build's set.
#include "common/UiLanguage.h"

#include <string>

// Text n in the given interface language: 3000 + n when the language is exactly 2052,
// otherwise 4000 + n. A text the table lacks is empty.
std::wstring LoadTextFor(int n, LanguageId language);

// Text n in the user's interface language, asked anew at every call.
std::wstring LoadText(int n);

// Build-time choice of the button bitmap set: 1041 selects the Japanese (5000) set,
// every other value the English (4000) set.
constexpr unsigned ResourceLanguage = 1033;

constexpr unsigned LocalizedBitmapIdFor(unsigned n, unsigned resourceLanguage)
{
    return resourceLanguage == 1041 ? n + 5000 : n + 4000;
}

constexpr unsigned LocalizedBitmapId(unsigned n)
{
    return LocalizedBitmapIdFor(n, ResourceLanguage);
}

// Short numbers of the texts the tool shows.
enum TextId : int {
    TextInstructions = 16,
    TextOpenFileError = 17,
    TextAppName = 23,
    TextFileType = 24,
    TextConfirmVersion = 25,
    TextUpdateSucceeded = 26,
    TextUpdateFailed = 27,
    TextConfirmBetaVersion = 31,
    TextNoUpdateDrive = 40,
    TextDriveCopyFailed = 41,
    TextStagingFileError = 42,
    TextUpdateAlreadyRunning = 43,
    // The terminal front end.
    TextNoUpdateDevice = 60,
    TextNoReceiver = 61,
    TextReceiverSilent = 62,
    TextReceiverCannotBeOpened = 63,
    TextImageEmpty = 64,
    TextImageHeaderCutShort = 65,
    TextImageRecordOutsideFile = 66,
    TextImageNoPayload = 67,
    TextImagePayloadCutShort = 68,
    TextLabelFile = 69,
    TextLabelFileSize = 70,
    TextLabelBytes = 71,
    TextLabelImageCheck = 72,
    TextCheckPassed = 73,
    TextCheckRefused = 74,
    TextModelReceiver = 75,
    TextModelDriveCopy = 76,
    TextNoDeviceDriveFound = 77,
    TextUsedByUpdate = 78,
    TextContinueQuestion = 79,
    TextNotConfirmed = 80,
    TextInterruptWarning = 81,
    TextUpdateStopped = 82,
    TextInvalidCommandLine = 83,
    TextTimeLeft = 84,
    TextHelpDescription = 85,
    TextHelpList = 86,
    TextHelpVersion = 87,
    TextHelpInfo = 88,
    TextHelpUpdate = 89,
    TextHelpFile = 90,
    TextHelpYes = 91,
    TextHelpJson = 92,
    TextHelpTimeout = 93,
    TextHelpProgramVersion = 94,
    TextHelpExitCodes = 95,
    TextInputClosed = 96,
    TextHelpHelp = 97,
};
