/*
 * Converts the arguments in order, skipping argv[0]; a null entry becomes an empty string, so
 * later arguments keep their positions.
 */
#include "cli/windows/WideCommandLine.h"

#include "cli/Utf8.h"

std::vector<std::string> Utf8Arguments(int argc, const wchar_t* const* argv)
{
    std::vector<std::string> arguments;
    for (int index = 1; index < argc; ++index)
        arguments.push_back(Utf8(argv[index] != nullptr ? std::wstring(argv[index]) : std::wstring()));
    return arguments;
}
