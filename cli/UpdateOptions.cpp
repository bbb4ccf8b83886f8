/*
 * Turns the command line of `update` into an UpdateOptions. WithWaitValues must rewrite the
 * arguments before the parser set up by AddUpdateOptions reads them.
 */
#include "cli/UpdateOptions.h"

#include "cli/Seconds.h"
#include "cli/Utf8.h"
#include "common/Texts.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdlib>

namespace {

std::string Text(int n)
{
    return Utf8(LoadText(n));
}

// A day is the longest any wait may be set to; without SECONDS it has no limit at all.
constexpr double LongestWait = 86400.0;

// The whole text must parse: "30" counts, "15x" stops at the x and does not, nor do "inf" or an
// overflowing "1e999".
bool IsNumber(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
}

}  // namespace

std::vector<std::string> WithWaitValues(std::vector<std::string> arguments)
{
    // "--wait fw.dat" becomes "--wait=0 fw.dat", while "--wait 30" stays. What follows "--" is
    // left alone.
    for (std::size_t i = 0; i < arguments.size() && arguments[i] != "--"; ++i) {
        if (arguments[i] == "--wait" && (i + 1 == arguments.size() || !IsNumber(arguments[i + 1])))
            arguments[i] = "--wait=0";
    }
    return arguments;
}

// The parser keeps references to options, which must outlive the parsing.
void AddUpdateOptions(CLI::App& update, UpdateOptions& options)
{
    // Without a value --wait stands for 0, no limit (see WithWaitValues).
    update
        .add_option_function<double>(
            "--wait", [&options](double seconds) { options.waitSeconds = seconds; }, Text(TextHelpWait))
        ->expected(0, 1)
        ->default_str("0")
        ->check(SecondsFrom(0.0, LongestWait))
        ->type_name("[SECONDS]");
    update.add_flag("--each", options.each, Text(TextHelpEach));
    update.add_flag("--verify", options.verify, Text(TextHelpVerify));
    // Given alone, this leaves Any() false.
    update.add_option("--verify-timeout", options.verifyTimeoutSeconds, Text(TextHelpVerifyTimeout))
        ->check(SecondsFrom(0.0, LongestWait))
        ->type_name("SECONDS")
        ->capture_default_str();
    update.add_option("--log", options.log, Text(TextHelpLog))->type_name("FILE");
}
