#pragma once
// One JSON document on standard output, field order as written, UTF-8 (anything that is not
// valid UTF-8, such as an odd file name, is replaced rather than failing the output).
#include <nlohmann/json.hpp>

#include <ostream>

using JsonDocument = nlohmann::ordered_json;

// The layout of the documents, their first field: a script can tell a layout it does not know.
// Raised when a field changes its meaning or goes; new fields keep it.
constexpr int JsonFormat = 1;

// A document with its "format" field, ready for the command's own fields.
inline JsonDocument NewJsonDocument()
{
    return JsonDocument{{"format", JsonFormat}};
}

inline void WriteJson(std::ostream& out, const JsonDocument& document)
{
    out << document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n' << std::flush;
}
