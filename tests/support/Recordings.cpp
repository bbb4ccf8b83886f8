/*
 * Finds and loads recorded sessions and derives from them what a test replays and compares.
 * RecordingsIn lists the files, LoadRecording parses one, and ExchangedWrites and ReplayedCommand
 * work on the result. Both ExchangedWrites overloads end in the same filter, so recorded reports
 * and a plain list of writes are reduced alike.
 */
#include "tests/support/Recordings.h"

#include "protocol/QueryReports.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

std::filesystem::path RecordingsFolder()
{
    std::string folder = ORVANE_RECORDINGS;
#ifdef _WIN32
    // "/src/rec" becomes "Z:/src/rec", and make_preferred then turns the slashes into backslashes;
    // a path that already has a drive letter is left alone.
    if (!folder.empty() && folder.front() == '/')
        folder = "Z:" + folder;
#endif
    return std::filesystem::path(folder).make_preferred();
}

std::vector<std::filesystem::path> RecordingsIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".jsonl")
            files.push_back(entry.path());
    // directory_iterator gives no fixed order, so the sort is what makes runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

RecordedExchange LoadRecording(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    RecordingReadResult read = ReadRecording(in);
    if (const auto* problem = std::get_if<RecordingProblem>(&read))
        throw std::runtime_error(file.string() + " line " + std::to_string(problem->line) + ": " + problem->detail);
    return std::get<RecordedExchange>(std::move(read));
}

std::vector<std::vector<std::uint8_t>> ExchangedWrites(const std::vector<std::vector<std::uint8_t>>& written)
{
    const auto queries = QueryReports();
    std::vector<std::vector<std::uint8_t>> exchanged;
    // A report is dropped only when all its bytes equal a query's; the rest keep their order and
    // duplicates.
    for (const auto& report : written)
        if (std::find(queries.begin(), queries.end(), report) == queries.end())
            exchanged.push_back(report);
    return exchanged;
}

std::vector<std::vector<std::uint8_t>> ExchangedWrites(const RecordedExchange& exchange)
{
    std::vector<std::vector<std::uint8_t>> written;
    for (const RecordedReport& report : exchange.reports)
        if (report.write)
            written.push_back(report.bytes);
    return ExchangedWrites(written);
}

std::vector<std::string> ReplayedCommand(const RecordedExchange& exchange, const std::filesystem::path& file)
{
    std::vector<std::string> command;
    for (const auto& argument : exchange.header.value("command", nlohmann::json::array())) {
        // An argument that is not a string becomes an empty one, so later arguments keep their
        // positions.
        const std::string text = argument.is_string() ? argument.get<std::string>() : std::string();
        // The size check keeps substr in range for short arguments and leaves a bare ".dat" alone.
        // For the recording "a/run.jsonl", the argument "x/fw.dat" becomes "a/run.dat".
        const bool image = text.size() > 4 && text.substr(text.size() - 4) == ".dat";
        command.push_back(image ? std::filesystem::path(file).replace_extension(".dat").string() : text);
    }
    return command;
}
