#pragma once
// UTF-8, written by hand where the standard library would go through the process locale.
#include <string>

// Appends the UTF-8 bytes of c; what is no character (a surrogate, a value beyond U+10FFFF)
// is written as U+FFFD.
void AppendUtf8(std::string& out, char32_t c);
