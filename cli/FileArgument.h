#pragma once
// A file named on the command line (UTF-8 bytes), as the full wide path the core takes;
// nothing when it names no path that can be written as a wide string.
#include <optional>
#include <string>

std::optional<std::wstring> FileArgument(const std::string& argument);
