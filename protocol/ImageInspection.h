#pragma once
// What a ".dat" image holds and whether it passes the image check, without any device. The
// update's own check (CheckImageFile) and the terminal's "info" judge a file by the same rule.
#include "protocol/FirmwareImage.h"

#include <cstdint>
#include <optional>
#include <string>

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

// The record at infoOffset of an open image; nothing when the file ends before its 28 bytes.
std::optional<FirmwareInfo> ReadRecordAt(std::FILE* file, std::uint32_t infoOffset);

struct ImageInspection {
    ImageProblem problem = ImageProblem::CannotOpen;
    std::uint64_t fileSize = 0;
    std::optional<std::uint16_t> bodyLength;  // once the header has been read
    std::optional<std::uint32_t> infoOffset;  // once the header has been read
    std::optional<FirmwareInfo> record;  // once the whole record has been read

    bool Accepted() const { return problem == ImageProblem::None; }
};

// Reads the header, the record and the size of an open image and judges it.
ImageInspection InspectImage(std::FILE* file);

// The same for the file at path; CannotOpen when it cannot be opened.
ImageInspection InspectImageFile(const std::wstring& path);
