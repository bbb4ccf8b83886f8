/*
 * Turns the bytes of an argument into a full wide path through std::filesystem, with a quoted form
 * for display when that fails.
 */
#include "cli/FileArgument.h"

#include "common/WidePath.h"

#include <filesystem>
#include <system_error>

std::optional<std::wstring> FileArgument(const std::string& argument)
{
    if (argument.empty())
        return std::nullopt;
    // As char8_t the bytes are read as UTF-8 on Windows too, where plain char would go through the
    // code page.
    const std::u8string bytes(argument.begin(), argument.end());
    std::error_code error;
    // The window's chooser hands over full paths; so does the command line.
    const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(bytes), error);
    if (error)
        return std::nullopt;
    return WideFromPath(path);
}

ImageName ImageNameOf(const std::string& argument)
{
    ImageName name;
    name.path = FileArgument(argument).value_or(std::wstring());
    name.shown = name.path;
    // An empty argument is shown as a bare pair of quotes.
    if (name.shown.empty()) {
        const std::filesystem::path typed(std::u8string(argument.begin(), argument.end()));
        name.shown = L"\"" + WideFromPath(typed).value_or(std::wstring()) + L"\"";
    }
    return name;
}
