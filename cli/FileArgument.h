#pragma once
// A file named on the command line (UTF-8 bytes on Linux, whatever they are), as the full wide
// path the core takes.
#include <optional>
#include <string>

// Nothing when the argument names no path at all (it is empty, or the current folder is gone).
std::optional<std::wstring> FileArgument(const std::string& argument);

// The file as the core opens it, and as the user is shown it.
struct ImageName {
    std::wstring path;  // the full path; empty when the argument names none (it opens nothing)
    std::wstring shown;  // the full path, or the argument as typed when there is none
};
ImageName ImageNameOf(const std::string& argument);
