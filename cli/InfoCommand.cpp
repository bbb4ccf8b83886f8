// info FILE: what an image holds and whether it passes the image check, without any device.
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/FileArgument.h"
#include "cli/ImageProblemText.h"
#include "cli/Json.h"
#include "cli/Sha256.h"
#include "cli/Utf8.h"
#include "common/DatImage.h"
#include "common/Texts.h"
#include "protocol/VersionText.h"

#include <cstdio>

namespace {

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

void WriteText(std::ostream& out, const std::wstring& file, const ImageInspection& inspection,
               const std::optional<std::string>& sha256)
{
    out << Label(TextLabelFile) << ": " << Utf8(file) << '\n';
    out << Label(TextLabelFileSize) << ": " << inspection.fileSize << ' ' << Label(TextLabelBytes) << '\n';
    if (sha256)
        out << "SHA-256: " << *sha256 << '\n';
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

void WriteDocument(std::ostream& out, const std::wstring& file, const ImageInspection& inspection,
                   const std::optional<std::string>& sha256)
{
    JsonDocument document;
    document["file"] = Utf8(file);
    document["fileSize"] = inspection.fileSize;
    document["sha256"] = sha256 ? JsonDocument(*sha256) : JsonDocument();
    document["bodyLength"] = inspection.bodyLength ? JsonDocument(*inspection.bodyLength) : JsonDocument();
    document["infoOffset"] = inspection.infoOffset ? JsonDocument(*inspection.infoOffset) : JsonDocument();
    const auto& record = inspection.record;
    document["versionWord"] = record ? JsonDocument(record->Version) : JsonDocument();
    document["version"] = record ? JsonDocument(Utf8(RecordVersionText(*record))) : JsonDocument();
    document["loadAddress"] = record ? JsonDocument(record->LoadAddress) : JsonDocument();
    document["imageLength"] = record ? JsonDocument(record->ImageLength) : JsonDocument();
    document["deviceWord"] = record ? JsonDocument(record->DeviceWord) : JsonDocument();
    document["accepted"] = inspection.Accepted();
    document["problem"] = inspection.Accepted() ? JsonDocument() : JsonDocument(ImageProblemName(inspection.problem));
    document["reason"] =
        inspection.Accepted() ? JsonDocument() : JsonDocument(Utf8(ImageProblemText(inspection.problem)));
    WriteJson(out, document);
}

}  // namespace

int RunInfo(CommandContext& context, const std::string& file, bool json)
{
    const auto path = FileArgument(file);
    const ImageInspection inspection = path ? InspectImageFile(*path) : ImageInspection{};
    const std::wstring shownPath = path.value_or(std::wstring(file.begin(), file.end()));
    // The fingerprint of whatever the file holds, passing the image check or not.
    const std::optional<std::string> sha256 =
        inspection.problem == ImageProblem::CannotOpen ? std::nullopt : FileSha256(*path);
    if (inspection.problem == ImageProblem::CannotOpen)
        context.messages.Message(LoadText(TextOpenFileError));
    if (json)
        WriteDocument(context.out, shownPath, inspection, sha256);
    else if (inspection.problem != ImageProblem::CannotOpen)
        WriteText(context.out, shownPath, inspection, sha256);
    return inspection.Accepted() ? ExitSuccess : ExitFileRefused;
}
