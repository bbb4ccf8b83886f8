#pragma once
// Files, images and shown messages for the drive-copy tests; the drive list is shared.
#include "tests/support/FakeVolumeList.h"
#include "tests/support/ScriptedUser.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// An image file of exactly totalLength bytes whose header states bodyLength; cut short
// when totalLength is less than the whole image.
std::vector<std::uint8_t> ImageFileBytes(std::uint16_t bodyLength, std::size_t totalLength);

void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The file's bytes, or nothing when there is no such file.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path);

std::wstring Wide(const std::filesystem::path& path);

struct ShownMessage {
    std::wstring text;
    std::wstring caption;
    bool operator==(const ShownMessage&) const = default;
};

// The message boxes the user saw, in order.
std::vector<ShownMessage> MessagesShown(const ScriptedUser& user);

// The message box with the given text and the tool's name as caption.
ShownMessage ResultMessage(int text);
