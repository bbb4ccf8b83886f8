#pragma once
// Paths cross the user-facing interface as wide strings. File names are UTF-8 bytes on Linux
// and UTF-16 on Windows. These convert between the two without depending on the process
// locale (the standard library's own wide conversions go through the C++ locale, "C" by
// default, and throw for anything beyond ASCII).
#include <filesystem>
#include <optional>
#include <string>

// The path a wide string names, or nothing when it holds no valid character sequence.
std::optional<std::filesystem::path> PathFromWide(const std::wstring& text);

// The wide form of a path, or nothing when its bytes are not valid UTF-8.
std::optional<std::wstring> WideFromPath(const std::filesystem::path& path);

// The current folder in wide form; empty when it cannot be read or converted.
std::wstring CurrentFolder();
