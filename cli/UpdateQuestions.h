#pragma once
// The questions the terminal asks before anything is written to a device.
#include "common/DatImage.h"

#include <cstdint>
#include <optional>
#include <string>

// Before an update of the receiver: the version it runs now (versionWord; nothing when it did
// not answer the version query) beside the image's, and whether the image is older.
std::wstring UpdateQuestion(const FirmwareInfo& record, const std::optional<std::uint32_t>& versionWord);

// Before a drive copy: the file, the bytes of its drive-copy image, the drive.
std::wstring DriveCopyQuestion(const std::wstring& file, std::size_t imageBytes, const std::wstring& drive);
