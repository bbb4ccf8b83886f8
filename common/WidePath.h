#pragma once
// Paths cross the user-facing interface as wide strings. File names are bytes on Linux (UTF-8
// as a rule) and UTF-16 on Windows. These convert between the two without depending on the
// process locale (the standard library's own wide conversions go through the C++ locale, "C" by
// default, and throw for anything beyond ASCII). On Linux a byte of a name that belongs to no
// UTF-8 character is kept in the wide form as the lone surrogate U+DC00 + byte (U+DC80 to
// U+DCFF) and comes back as the same byte: every name converts, and names its own file.
#include <filesystem>
#include <optional>
#include <string>

// The path a wide string names, or nothing when it holds no valid character sequence (Linux:
// the escaped bytes above count as valid).
std::optional<std::filesystem::path> PathFromWide(const std::wstring& text);

// The wide form of a path; nothing on Windows for a name that is no valid UTF-16.
std::optional<std::wstring> WideFromPath(const std::filesystem::path& path);

// The current folder in wide form; empty when it cannot be read or converted.
std::wstring CurrentFolder();
