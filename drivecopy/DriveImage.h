#pragma once
// The drive-copy image: the first BodyLength + 512 bytes of a firmware image file, where
// BodyLength is the 16-bit number at offsets 12 and 13, high byte first. Nothing else of
// the file is read.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// The drive-copy image of the file, or nothing when the file cannot be read or is shorter
// than its header or than the image its header states.
std::optional<std::vector<std::uint8_t>> ReadDriveImage(const std::filesystem::path& imageFile);
