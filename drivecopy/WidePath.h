#pragma once
// Paths cross the user-facing interface as wide strings; file names on this system are
// UTF-8 bytes. These convert between the two without depending on the process locale.
#include <filesystem>
#include <optional>
#include <string>

// The path a wide string names, or nothing when it holds no valid character sequence.
std::optional<std::filesystem::path> PathFromWide(const std::wstring& text);

// The wide form of a path, or nothing when its bytes are not valid UTF-8.
std::optional<std::wstring> WideFromPath(const std::filesystem::path& path);
