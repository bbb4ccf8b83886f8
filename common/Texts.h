#pragma once
// Texts and bitmaps by their short number, in the user's language or the build's set.
#include "common/UiLanguage.h"

#include <initializer_list>
#include <string>

// Text n in the given interface language: 3000 + n when the language is exactly 2052,
// otherwise 4000 + n. A text the table lacks is empty.
std::wstring LoadTextFor(int n, LanguageId language);

// Text n in the user's interface language, asked anew at every call.
std::wstring LoadText(int n);

// text with each %1 to %9 replaced by that argument (by nothing when there is none), in one
// pass: what an argument holds is never read as a mark. Each mark may appear several times.
std::wstring FillIn(const std::wstring& text, std::initializer_list<std::wstring> arguments);

// Text n in the user's language, filled in.
std::wstring LoadText(int n, std::initializer_list<std::wstring> arguments);

// The file chooser's one file type for a ".dat" image: text 24 followed by "(*.dat)", and the
// pattern it matches. Both update paths choose their image with these.
std::wstring ImageFileFilterText();
constexpr const wchar_t* ImageFilePattern = L"*.dat";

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
    TextUpdateAlreadyRunning = 43,
    // The staging file: the folder it could not be written in (%1), or no folder at all.
    TextStagingFileNotWritten = 44,
    TextNoStagingFolder = 45,
    // The receiver's node is there but this user may not open it: the status line's short
    // form, and the whole explanation with the fix.
    TextReceiverNoAccess = 60,
    TextReceiverNoAccessHelp = 61,
    // A bad device table file: the status line's short form, the whole message (file, line
    // and problem; without a line when the problem is the whole file's) and the problems.
    TextDeviceTableBad = 62,
    TextDeviceTableErrorAtLine = 63,
    TextDeviceTableError = 64,
    TextTableUnreadable = 65,
    TextTableNotUtf8 = 66,
    TextTableNotKeyValue = 67,
    TextTableUnknownKey = 68,
    TextTableRepeatedKey = 69,
    TextTableOutOfRange = 71,
    TextTableDriveCopyCount = 72,
    TextTableRepeatedId = 73,
    TextTableIdInBothFamilies = 74,
    TextTableMissingKey = 75,
    // The terminal front end.
    TextNoUpdateDevice = 100,
    TextNoReceiver = 101,
    TextReceiverSilent = 102,
    TextReceiverCannotBeOpened = 103,
    TextImageEmpty = 104,
    TextImageHeaderCutShort = 105,
    TextImageRecordOutsideFile = 106,
    TextImageNoPayload = 107,
    TextImagePayloadCutShort = 108,
    TextLabelFile = 109,
    TextLabelFileSize = 110,
    TextLabelBytes = 111,
    TextLabelImageCheck = 112,
    TextCheckPassed = 113,
    TextCheckRefused = 114,
    TextModelReceiver = 115,
    TextModelDriveCopy = 116,
    TextNoDeviceDriveFound = 117,
    TextUsedByUpdate = 118,
    TextNotConfirmed = 120,
    TextInterruptWarning = 121,
    TextUpdateStopped = 122,
    TextInvalidCommandLine = 123,
    TextTimeLeft = 124,
    TextHelpDescription = 125,
    TextHelpList = 126,
    TextHelpVersion = 127,
    TextHelpInfo = 128,
    TextHelpUpdate = 129,
    TextHelpFile = 130,
    TextHelpJson = 132,
    TextHelpTimeout = 133,
    TextHelpProgramVersion = 134,
    TextHelpExitCodes = 135,
    TextInputClosed = 136,
    TextHelpHelp = 137,
    TextHelpDevices = 138,
    TextHelpUdevRule = 139,
    TextHelpDevicesFile = 140,
    TextLabelSource = 141,
    TextSourceCommandLine = 142,
    TextSourceEnvironment = 143,
    TextSourceUserFile = 144,
    TextSourceSystemFile = 145,
    TextSourceBuiltIn = 146,
    // Recording and replaying the device exchange.
    TextRecordingHoldsFirmware = 150,
    TextRecordingNotWritten = 151,
    TextRecordingCannotBeReplayed = 152,
    TextRecordingNotJson = 153,
    TextRecordingNoHeader = 154,
    TextRecordingNewerFormat = 155,
    TextRecordingCutShort = 156,
    TextRecordingUnknownEvent = 157,
    TextRecordingWrongLength = 158,
    TextRecordingBadField = 159,
    TextReplayMismatch = 160,
    TextReplayBeyondEnd = 161,
    TextHelpRecord = 162,
    TextHelpReplay = 163,
    TextHelpReplayTiming = 164,
    TextRecordingCannotOpen = 165,
    TextRecordingFileCannotBeReplayed = 166,
    // The machine going away during an update: why shutdown is blocked, and why the terminal
    // stopped an update (the system asked the program to end).
    TextUpdateBlocksShutdown = 170,
    TextStopTerminated = 171,
    TextStopConsoleClosed = 172,
    TextStopLoggingOff = 173,
    TextStopShuttingDown = 174,
    // The receiver may not be opened on Windows: the status line's short form and the whole
    // explanation (Linux names the udev rule instead, texts 60 and 61).
    TextReceiverRefusedWindows = 175,
    TextReceiverRefusedWindowsHelp = 176,
    // The terminal front end and the device table as a newcomer meets them.
    TextPlaceholderTable = 180,
    TextPlaceholderUdevRule = 181,
    TextConfirmDriveCopy = 182,
    TextDriveImageCutShort = 183,
    TextCopyInputClosed = 184,
    TextReasonFailureStatus = 185,
    TextReasonUnplugged = 186,
    TextReasonSilent = 187,
    TextReasonNotWritten = 188,
    TextNextAfterFailureStatus = 189,
    TextNextAfterLostReceiver = 190,
    TextFileIsFolder = 191,
    TextFileIsFifo = 192,
    TextFileIsDevice = 193,
    TextFileNotRegular = 194,
    TextFileHoldsText = 195,
    TextConfirmUpdateFrom = 196,
    TextConfirmDowngrade = 197,
    TextConfirmReinstall = 198,
    TextConfirmNoVersionAnswer = 199,
    TextConfirmNoVersion = 200,
    TextTableAmbiguousNumber = 201,
    TextTableHexWithoutPrefix = 202,
    TextTableNotAnId = 203,
    TextUnknownCommand = 204,
    TextNoCommand = 205,
    TextNumberRange = 206,
    TextJsonNotTaken = 207,
    TextRecordWouldReplace = 208,
    TextRecordNotAFile = 209,
    TextRecordIsTheReplay = 210,
    TextHelpUpdateTimeout = 211,
    TextHelpCommonOptions = 212,
    TextHelpYesQuestion = 213,
    // The repair bench: waiting for devices, one device after another, the version checked
    // afterwards, the line and the log of each device.
    TextWaitingForDevice = 230,
    TextNoDeviceInTime = 231,
    TextChangesNotFollowed = 232,
    TextUnplugForNext = 233,
    TextRestartedReceiver = 234,
    TextWaitingForDrive = 235,
    TextVerifying = 236,
    TextVerified = 237,
    TextNotVerifiedDifferent = 238,
    TextNotVerifiedNoAnswer = 239,
    TextNotVerifiedNotBack = 240,
    TextVerifiedReadBack = 241,
    TextVerificationStopped = 242,
    TextTally = 243,
    TextTallyVerified = 244,
    TextImageChanged = 245,
    TextLogCannotBeOpened = 246,
    TextLogWriteFailed = 247,
    TextReasonReceiverFailed = 248,
    TextReasonReceiverAborted = 249,
    TextReasonReceiverSilent = 250,
    TextReasonReceiverUnplugged = 251,
    TextReasonRequestNotWritten = 252,
    TextReasonStopped = 253,
    TextReasonImageChanged = 254,
    TextReasonOther = 255,
    TextHelpWait = 256,
    TextHelpEach = 257,
    TextHelpVerify = 258,
    TextHelpVerifyTimeout = 259,
    TextHelpLog = 260,
    TextHelpBench = 262,
    TextSeconds = 263,
    TextReasonReportNotWritten = 264,
    // A replayed drive copy that is not the recorded one.
    TextReplayDriveCopyMismatch = 270,
    TextReplayDriveCopyBeyondEnd = 271,
};

// A receiver this user may not open, as the status line says it and its whole explanation:
// on Linux the udev rule is missing; on Windows the system or another program refuses it.
#ifdef _WIN32
constexpr TextId TextReceiverRefused = TextReceiverRefusedWindows;
constexpr TextId TextReceiverRefusedHelp = TextReceiverRefusedWindowsHelp;
#else
constexpr TextId TextReceiverRefused = TextReceiverNoAccess;
constexpr TextId TextReceiverRefusedHelp = TextReceiverNoAccessHelp;
#endif
