#pragma once
// The recordings in tests/recordings/ and what the tests compare in them: what the session
// came to (the end line) and the reports it wrote, the queries that depend on timing left out.
#include "recording/RecordingReader.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// tests/recordings/ of the source tree (under Wine a path of the build machine is drive Z:).
std::filesystem::path RecordingsFolder();

// Every recording in the folder (*.jsonl), in name order.
std::vector<std::filesystem::path> RecordingsIn(const std::filesystem::path& folder);

// The recording read whole; throws std::runtime_error with the reader's problem when it cannot
// be read (a test then fails with it).
RecordedExchange LoadRecording(const std::filesystem::path& file);

// The reports written in the recording that are not polls or version queries.
std::vector<std::vector<std::uint8_t>> ExchangedWrites(const RecordedExchange& exchange);
std::vector<std::vector<std::uint8_t>> ExchangedWrites(const std::vector<std::vector<std::uint8_t>>& written);

// The recorded command line with each image file named in it replaced by the image beside the
// recording (same name, ".dat").
std::vector<std::string> ReplayedCommand(const RecordedExchange& exchange, const std::filesystem::path& file);
