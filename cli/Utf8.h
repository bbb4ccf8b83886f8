#pragma once
// The terminal speaks UTF-8; the texts and paths of the core are wide strings.
#include <string>

// UTF-8 of a wide string (UTF-32 or UTF-16, whichever wchar_t holds); anything that is no
// character becomes U+FFFD.
std::string Utf8(const std::wstring& text);

// The wide form of UTF-8 text (on Linux a byte that is no character is kept as common/WidePath
// keeps it; Utf8 shows it as U+FFFD).
std::wstring Utf8ToWide(const std::string& text);
