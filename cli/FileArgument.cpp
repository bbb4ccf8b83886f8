#include "cli/FileArgument.h"

#include "common/WidePath.h"

#include <filesystem>
#include <system_error>

std::optional<std::wstring> FileArgument(const std::string& argument)
{
    if (argument.empty())
        return std::nullopt;
    const std::u8string bytes(argument.begin(), argument.end());
    std::error_code error;
    // The window's chooser hands over full paths; so does the command line.
    const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(bytes), error);
    if (error)
        return std::nullopt;
    return WideFromPath(path);
}
