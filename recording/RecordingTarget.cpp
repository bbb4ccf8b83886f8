#include "recording/RecordingTarget.h"

#include "recording/RecordingFormat.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <system_error>

namespace {

// A recording's header is one short line; a first line longer than this is no header.
constexpr std::streamsize HeaderLimit = 64 * 1024;

bool StartsWithRecordingHeader(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::string text(static_cast<std::size_t>(HeaderLimit), '\0');
    in.read(text.data(), HeaderLimit);
    text.resize(static_cast<std::size_t>(in.gcount()));
    const std::size_t end = text.find('\n');
    if (end == std::string::npos && text.size() == static_cast<std::size_t>(HeaderLimit))
        return false;
    const std::string line = text.substr(0, end);
    const nlohmann::json header = nlohmann::json::parse(line, nullptr, false);
    return header.is_object() && header.value("recording", std::string()) == RecordingMagic;
}

}  // namespace

RecordingTargetProblem CheckRecordingTarget(const std::filesystem::path& file, const std::filesystem::path& replay)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return RecordingTargetProblem::None;  // a new file (a missing folder shows when it is written)
    if (error)
        return RecordingTargetProblem::NotARecording;  // there, but nothing can tell what it holds
    if (!std::filesystem::is_regular_file(status))
        return RecordingTargetProblem::NotAFile;
    if (!replay.empty() && std::filesystem::equivalent(file, replay, error))
        return RecordingTargetProblem::IsTheReplay;
    if (std::filesystem::file_size(file, error) == 0 && !error)
        return RecordingTargetProblem::None;
    return StartsWithRecordingHeader(file) ? RecordingTargetProblem::None : RecordingTargetProblem::NotARecording;
}
