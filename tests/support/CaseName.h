#pragma once
// Readable names for the cases of parameterised tests, so ctest and gtest list
// "Languages/StartState.X/zh_CN_UTF_8" rather than the parameter's bytes.
#include <string>
#include <string_view>

// Letters, digits and underscores kept, a leading minus spelled out, anything else becomes an
// underscore ("zh_CN.UTF-8" -> "zh_CN_UTF_8", "-7" -> "Minus7").
inline std::string CaseName(std::string_view text)
{
    std::string name;
    if (!text.empty() && text.front() == '-') {
        name = "Minus";
        text.remove_prefix(1);
    }
    for (const char c : text) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        name += keep ? c : '_';
    }
    return name.empty() ? "Empty" : name;
}
