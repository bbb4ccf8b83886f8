#pragma once
// The ".dat" firmware image, read in one place for both update paths. Layout, offsets from the
// start of the file:
//   0   16-byte header; bytes 12-13 hold BodyLength, most significant byte first
//   16  the rest of the drive-copy image, up to InfoOffset = BodyLength + 512
//   InfoOffset       the 28-byte FirmwareInfo record (words stored least significant byte first)
//   InfoOffset + 28  the payload streamed to the receiver, ImageLength bytes
// The drive copy takes the first InfoOffset bytes; the update over HID the record and payload.
#include "common/FileCloser.h"
#include "common/RegularFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

constexpr std::size_t ImageHeaderSize = 16;

// BodyLength of a header of at least 14 bytes.
constexpr std::uint16_t BodyLength(const std::uint8_t* header)
{
    return static_cast<std::uint16_t>(header[12] << 8 | header[13]);
}

// Offset of the FirmwareInfo record, which is also the length of the drive-copy image.
constexpr std::uint32_t InfoOffset(const std::uint8_t* header)
{
    return BodyLength(header) + 512u;
}

// The image's description record; the fields hold the values of the file's words.
struct FirmwareInfo {
    std::uint32_t Version = 0;  // byte 2 is the beta number
    std::uint32_t LoadAddress = 0;  // passed on to the receiver
    std::uint32_t ImageLength = 0;  // payload bytes behind the record
    std::uint32_t DeviceWord = 0;  // passed on to the receiver
    std::uint8_t DeviceBytes[12] = {};

    bool operator==(const FirmwareInfo&) const = default;
};
static_assert(sizeof(FirmwareInfo) == 28, "the record is sent and compared as 28 bytes");

constexpr std::size_t FirmwareInfoSize = sizeof(FirmwareInfo);

// The record from its 28 file bytes.
FirmwareInfo DecodeFirmwareInfo(const std::uint8_t* bytes);

// The beta number of a version word (its bits 16 to 23); 0 for a release.
constexpr std::uint8_t BetaNumber(std::uint32_t version)
{
    return static_cast<std::uint8_t>(version >> 16);
}

// Why a file does not pass the image check; None when it does.
enum class ImageProblem {
    None,
    CannotOpen,  // the file cannot be opened for reading
    Empty,  // the file has no bytes at all
    HeaderCutShort,  // the file ends inside its 16-byte header
    RecordOutsideFile,  // the file ends before the 28 bytes of the record at InfoOffset
    NoPayload,  // the record states an ImageLength of 0
    PayloadCutShort,  // the file ends before the last payload byte the record states
};

// The image check on what was read from a file: its size, the offset of its record and the
// record itself (nothing when the file does not hold its 28 bytes). A file passes when it
// holds the whole record and the whole nonzero payload behind it.
ImageProblem JudgeImage(std::uint64_t fileSize, std::uint32_t infoOffset, const std::optional<FirmwareInfo>& record);

using ImageFile = UniqueFile;

// Opens the image for reading by its whole wide name; only a regular file (a FIFO or a device
// node would block the caller). Empty when it cannot be opened; then, when asked, why in
// failure (a name that names no file at all, empty or with a NUL, is the system's EINVAL or
// ENOENT).
ImageFile OpenImageFile(const std::wstring& path, FileOpenFailure* failure = nullptr);

struct ImageInspection {
    ImageProblem problem = ImageProblem::CannotOpen;
    std::uint64_t fileSize = 0;
    std::optional<std::uint16_t> bodyLength;  // once the header has been read
    std::optional<std::uint32_t> infoOffset;  // once the header has been read
    std::optional<FirmwareInfo> record;  // once the whole record has been read
    FileOpenFailure openFailure;  // why the file could not be opened (CannotOpen)

    bool Accepted() const { return problem == ImageProblem::None; }
};

// Reads the header, the record and the size of an open image and judges it.
ImageInspection InspectImage(std::FILE* file);

// The same for the file at path; CannotOpen when it cannot be opened.
ImageInspection InspectImageFile(const std::wstring& path);

// The check at the start of a stream, on the file that then carries the payload, with the
// record where the selection found it: the record's ImageLength when the file passes, else 0
// (and, when asked, the reason in problem).
std::uint32_t CheckImageFile(std::FILE* file, std::uint32_t infoOffset, ImageProblem* problem = nullptr);

// The drive-copy image of an open file: its first InfoOffset bytes. Nothing when the file is
// shorter than its header or than the image its header states.
std::optional<std::vector<std::uint8_t>> ReadDriveImage(std::FILE* file);
