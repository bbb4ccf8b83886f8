#pragma once
// Files, images and shown messages for the drive-copy tests; the drive list is shared.
#include "tests/support/FakeVolumeList.h"
#include "tests/support/ScriptedUser.h"

#include <cstddef>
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

// Holds a file as another instance of the tool running a drive copy would: opened for
// writing and locked (Linux), or opened for writing shared for reading only (Windows).
class HeldByOtherInstance {
public:
    explicit HeldByOtherInstance(const std::filesystem::path& path);
    ~HeldByOtherInstance();
    HeldByOtherInstance(const HeldByOtherInstance&) = delete;
    HeldByOtherInstance& operator=(const HeldByOtherInstance&) = delete;

    bool Held() const { return m_Held; }

private:
    std::intptr_t m_File = -1;
    bool m_Held = false;
};

struct ShownMessage {
    std::wstring text;
    std::wstring caption;
    bool operator==(const ShownMessage&) const = default;
};

// The message boxes the user saw, in order.
std::vector<ShownMessage> MessagesShown(const ScriptedUser& user);

// The message box with the given text and the tool's name as caption.
ShownMessage ResultMessage(int text);
