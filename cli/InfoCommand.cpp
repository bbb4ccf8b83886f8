// info FILE: what an image holds and whether it passes the image check, without any device.
#include "app/VersionText.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/FileArgument.h"
#include "cli/ImageProblemText.h"
#include "cli/Json.h"
#include "cli/PlainText.h"
#include "cli/Sha256.h"
#include "cli/Utf8.h"
#include "common/DatImage.h"
#include "common/Texts.h"

#include <cstdio>

namespace {

// Eight digits with leading zeros, so 0x1A2B reads "0x00001A2B"; ten characters and the terminator
// fit the buffer.
std::string Hex32(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

std::string Label(int n)
{
    return Utf8(LoadText(n));
}

// A value the inspection did not find loses its line here, while WriteDocument keeps the field and
// writes null. RunInfo does not call this for a file that cannot be opened.
void WriteText(std::ostream& out, const std::wstring& file, const ImageInspection& inspection, bool text,
               const std::optional<std::string>& sha256)
{
    out << Label(TextLabelFile) << ": " << Utf8(file) << '\n';
    out << Label(TextLabelFileSize) << ": " << inspection.fileSize << ' ' << Label(TextLabelBytes) << '\n';
    if (sha256)
        out << "SHA-256: " << *sha256 << '\n';
    // Said before fields that would mean nothing.
    if (text)
        out << Label(TextFileHoldsText) << '\n';
    if (inspection.bodyLength)
        out << "BodyLength: " << *inspection.bodyLength << '\n';
    if (inspection.infoOffset)
        out << "InfoOffset: " << *inspection.infoOffset << '\n';
    if (const auto& record = inspection.record) {
        out << "Version: " << Hex32(record->Version) << "  " << Utf8(RecordVersionText(*record)) << '\n';
        out << "LoadAddress: " << Hex32(record->LoadAddress) << '\n';
        out << "ImageLength: " << record->ImageLength << '\n';
    }
    out << Label(TextLabelImageCheck) << ": ";
    if (inspection.Accepted())
        out << Label(TextCheckPassed) << '\n';
    else
        out << Label(TextCheckRefused) << ": " << Utf8(ImageProblemText(inspection.problem)) << '\n';
    out << std::flush;
}

// A default-made JsonDocument is JSON null, which stands for "not known" throughout this document.
template <typename T>
JsonDocument OrNull(const std::optional<T>& value)
{
    return value ? JsonDocument(*value) : JsonDocument();
}

// The fields are the same for a good, a refused and an unopened file, so a script need not test
// whether one is there. The order of the assignments is the order in the output.
void WriteDocument(std::ostream& out, const std::wstring& file, const ImageInspection& inspection, bool text,
                   const std::optional<std::string>& sha256)
{
    // Keeps an empty file (fileSize 0) apart from one that could not be opened (fileSize null).
    const bool opened = inspection.problem != ImageProblem::CannotOpen;
    const auto& record = inspection.record;
    // Takes a pointer to a member of the record and gives its value, or null without a record.
    // Numbers stay numbers: a Version of 0x00000010 is written as 16, not as the hexadecimal text
    // WriteText shows.
    const auto field = [&](auto member) { return record ? JsonDocument((*record).*member) : JsonDocument(); };
    JsonDocument document = NewJsonDocument();
    document["file"] = Utf8(file);
    document["fileSize"] = opened ? JsonDocument(inspection.fileSize) : JsonDocument();
    document["sha256"] = OrNull(sha256);
    document["holdsText"] = opened ? JsonDocument(text) : JsonDocument();
    document["bodyLength"] = OrNull(inspection.bodyLength);
    document["infoOffset"] = OrNull(inspection.infoOffset);
    document["versionWord"] = field(&FirmwareInfo::Version);
    document["version"] = record ? JsonDocument(Utf8(RecordVersionText(*record))) : JsonDocument();
    document["beta"] = record ? JsonDocument(BetaNumber(record->Version)) : JsonDocument();
    document["loadAddress"] = field(&FirmwareInfo::LoadAddress);
    document["imageLength"] = field(&FirmwareInfo::ImageLength);
    document["deviceWord"] = field(&FirmwareInfo::DeviceWord);
    document["accepted"] = inspection.Accepted();
    // problem is the fixed name to test for and reason the sentence in the user's language; both
    // are null for an accepted file.
    document["problem"] = inspection.Accepted() ? JsonDocument() : JsonDocument(ImageProblemName(inspection.problem));
    // For a file that cannot be opened, why: the system's words, or what it is instead.
    const std::wstring reason =
        opened ? ImageProblemText(inspection.problem) : FileOpenFailureText(inspection.openFailure);
    document["reason"] = inspection.Accepted() ? JsonDocument() : JsonDocument(Utf8(reason));
    WriteJson(out, document);
}

}  // namespace

// Inspects the file, then hashes it in a separate open, so a digest that fails leaves sha256 empty
// without changing the exit code. The open failure goes to messages in both modes; with json a
// document follows on the output, without it nothing more is written.
int RunInfo(CommandContext& context, const std::string& file, bool json)
{
    // From here on path is for opening and shown is for printing; path is empty when the argument
    // names none, so it would tell the user nothing.
    const ImageName image = ImageNameOf(file);
    const ImageInspection inspection = InspectImageFile(image.path);
    // An empty file is not probed for text and counts as holding none.
    const bool text = inspection.fileSize > 0 && FileLooksLikeText(image.path);
    // The fingerprint of whatever the file holds, passing the image check or not.
    const std::optional<std::string> sha256 =
        inspection.problem == ImageProblem::CannotOpen ? std::nullopt : FileSha256(image.path);
    if (inspection.problem == ImageProblem::CannotOpen)
        context.messages.Lines(CannotOpenLines(image.shown, inspection.openFailure));
    if (json)
        WriteDocument(context.out, image.shown, inspection, text, sha256);
    else if (inspection.problem != ImageProblem::CannotOpen)
        WriteText(context.out, image.shown, inspection, text, sha256);
    // The image check alone decides the code; a file that looks like text is no failure by itself.
    return inspection.Accepted() ? ExitSuccess : ExitFileRefused;
}
