/*
 * Turns the result of one device's update and the counts of a whole run into a text line or a JSON
 * object. Both forms draw on the same outcome and reason functions, with LineWork choosing the
 * kind of work they describe. The JSON keys stay the same in every case, with null where a value
 * doesn't apply, so a reader can rely on their presence. RunTally::Add gathers the counts that the
 * tally functions later print, and JsonLine makes the final line.
 */
#include "cli/DeviceLine.h"

#include "app/VersionText.h"
#include "cli/OutcomeWords.h"
#include "cli/Utf8.h"
#include "common/Texts.h"

#include <cstdio>
#include <ctime>

namespace {

// The version of the line's record format: a reader checks it before it reads the rest.
constexpr int LineFormat = 1;

// The offset belongs to this one moment, since daylight saving time can change it.
struct LocalTime {
    std::tm fields{};
    long offsetSeconds = 0;  // east of UTC
};

LocalTime Local(std::chrono::system_clock::time_point time)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    LocalTime local;
    // Copied at once, because localtime and gmtime may return the same static storage.
    local.fields = *std::localtime(&t);
    // The UTC fields read as local time lie the offset before t.
    std::tm utc = *std::gmtime(&t);
    // gmtime leaves the flag at 0; in summer mktime would then read the fields as standard time
    // and the offset would come out an hour short.
    utc.tm_isdst = local.fields.tm_isdst;
    // At one hour east, 10:15:02 local is 09:15:02 UTC; read as local time that lies 3600 seconds
    // before t, giving +3600.
    local.offsetSeconds = static_cast<long>(std::difftime(t, std::mktime(&utc)));
    return local;
}

std::string Formatted(const std::tm& fields, const char* format)
{
    char text[64];
    // strftime returns 0 if the text doesn't fit and leaves the buffer undefined, so the length
    // decides and the result is then empty.
    const std::size_t length = std::strftime(text, sizeof text, format, &fields);
    return std::string(text, length);
}

std::string OneDecimal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

double Seconds(std::chrono::milliseconds time)
{
    // The cast comes before the division to keep the fraction: 4234 ms gives 4.234.
    return static_cast<double>(time.count()) / 1000.0;
}

JsonDocument VerificationJson(const Verification& verification)
{
    JsonDocument document;
    document["result"] = VerificationName(verification.result);
    // Without a version word both version keys are null, not missing.
    const auto& word = verification.versionWord;
    document["version"] = word ? JsonDocument(Utf8(StatusVersionText(*word))) : JsonDocument();
    document["versionWord"] = word ? JsonDocument(*word) : JsonDocument();
    document["versionsSeen"] = verification.versionsSeen;
    return document;
}

UpdateWork LineWork(const DeviceLine& line)
{
    return line.kind == DeviceScan::Found::DriveCopyModel ? UpdateWork::DriveCopy : UpdateWork::Receiver;
}

}  // namespace

// A failure counts only as failed, and a success without a verification moves neither verification
// count. Two verified successes, one unverified and one failure give updated 3, verified 2,
// notVerified 1, failed 1. The interrupted flag is left to the caller.
void RunTally::Add(const DeviceLine& line)
{
    if (!line.outcome.Succeeded()) {
        ++failed;
        return;
    }
    ++updated;
    if (line.verification)
        ++(line.verification->Verified() ? verified : notVerified);
}

std::string LocalTimeText(std::chrono::system_clock::time_point time)
{
    return Formatted(Local(time).fields, "%Y-%m-%d %H:%M:%S");
}

std::string LocalTimeIso(std::chrono::system_clock::time_point time)
{
    const LocalTime local = Local(time);
    // The sign is kept apart from the magnitude so that it survives a zero hour: -1800 seconds
    // gives 30 minutes and "-00:30".
    const int minutes = static_cast<int>((local.offsetSeconds < 0 ? -local.offsetSeconds : local.offsetSeconds) / 60);
    char offset[32];
    std::snprintf(offset, sizeof offset, "%c%02d:%02d", local.offsetSeconds < 0 ? '-' : '+', minutes / 60 % 100,
                  minutes % 60);
    return Formatted(local.fields, "%Y-%m-%dT%H:%M:%S") + offset;
}

std::string DeviceLineText(const DeviceLine& line, const RunImage& image)
{
    const bool receiver = line.kind == DeviceScan::Found::Receiver;
    std::wstring outcome = OutcomeText(line.outcome, LineWork(line));
    // The parentheses appear only when there is a reason to put in them.
    if (const std::wstring reason = FailureReason(line.outcome, line.channelFailure); !reason.empty())
        outcome += L" (" + reason + L")";
    const std::string took = OneDecimal(Seconds(line.took));
    std::string text = LocalTimeText(line.time) + "  "
                       + Utf8(LoadText(receiver ? TextModelReceiver : TextModelDriveCopy)) + "  " + line.path + "  "
                       + Utf8(outcome) + "  " + Utf8(LoadText(TextSeconds, {std::wstring(took.begin(), took.end())}));
    if (line.verification)
        text += "  " + Utf8(VerificationText(*line.verification, image.record, line.verifyTimeout));
    return text;
}

JsonDocument DeviceLineJson(const DeviceLine& line, const RunImage& image)
{
    JsonDocument document;
    document["format"] = LineFormat;
    document["type"] = "device";
    document["time"] = LocalTimeIso(line.time);
    document["kind"] = line.kind == DeviceScan::Found::Receiver ? "receiver" : "drive-copy";
    document["path"] = line.path;
    document["file"] = Utf8(image.path);
    document["sha256"] = image.sha256;
    // The version goes in twice, as readable text and as the raw word.
    document["imageVersion"] = Utf8(RecordVersionText(image.record));
    document["imageVersionWord"] = image.record.Version;
    document["outcome"] = OutcomeName(line.outcome);
    document["ending"] = EndingName(line.outcome.ending);
    document["message"] = Utf8(OutcomeText(line.outcome, LineWork(line)));
    const std::wstring reason = FailureReason(line.outcome, line.channelFailure);
    document["reason"] = reason.empty() ? JsonDocument() : JsonDocument(Utf8(reason));
    // Keeps the milliseconds that the text line rounds away: 4.234 here, 4.2 there.
    document["seconds"] = Seconds(line.took);
    document["verification"] = line.verification ? VerificationJson(*line.verification) : JsonDocument();
    return document;
}

std::string TallyText(const RunTally& tally, bool verify)
{
    const auto number = [](int count) { return std::to_wstring(count); };
    if (!verify)
        return Utf8(LoadText(TextTally, {number(tally.updated), number(tally.failed)}));
    return Utf8(LoadText(TextTallyVerified, {number(tally.updated), number(tally.verified), number(tally.notVerified),
                                             number(tally.failed)}));
}

JsonDocument TallyJson(const RunTally& tally, bool verify, int exitCode)
{
    JsonDocument document;
    document["format"] = LineFormat;
    document["type"] = "tally";
    document["time"] = LocalTimeIso(std::chrono::system_clock::now());
    document["updated"] = tally.updated;
    // Null says that no verification was asked for, which a 0 would confuse with none having
    // passed.
    document["verified"] = verify ? JsonDocument(tally.verified) : JsonDocument();
    document["notVerified"] = verify ? JsonDocument(tally.notVerified) : JsonDocument();
    document["failed"] = tally.failed;
    document["interrupted"] = tally.interrupted;
    document["exitCode"] = exitCode;
    return document;
}

std::string JsonLine(const JsonDocument& document)
{
    // Indent -1 keeps the object on one line, and line breaks inside strings are escaped. The
    // default error handler would throw on a path with invalid UTF-8, and the record would be
    // lost.
    return document.dump(-1, ' ', false, JsonDocument::error_handler_t::replace);
}
