#pragma once
// The command line as Windows gives it, in UTF-16 (wmain's argv), for the parser, which takes
// UTF-8. The narrow argv would hold the arguments in the ANSI code page, where a file name
// with characters outside it (Chinese on a Western system) arrives as question marks.
#include <string>
#include <vector>

// The arguments after the program's name, each in UTF-8; a lone surrogate, which names no
// character, becomes U+FFFD.
std::vector<std::string> Utf8Arguments(int argc, const wchar_t* const* argv);
