#pragma once
// Telling a text file from a firmware image before its bytes are shown as header fields.
#include <cstdint>
#include <span>
#include <string>

// True when the bytes read as text: printable ASCII, tabs and line ends, and well-formed UTF-8
// (a character cut off at the end of the bytes counts). An image's binary header and record
// never do; an empty span is no text.
bool LooksLikeText(std::span<const std::uint8_t> bytes);

// The same for the start of the file at path (its first 512 bytes); false when it cannot be
// read.
bool FileLooksLikeText(const std::wstring& path);
