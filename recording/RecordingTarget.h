#pragma once
// Where a recording may go. A recording replaces the file it is pointed at, so only a file that
// is not there yet, an empty one or an earlier recording of this tool may be named: one name
// typed twice (the image given to --record too) must never empty the image.
#include <filesystem>

enum class RecordingTargetProblem {
    None,
    NotARecording,  // a file with other contents (or one that cannot be read to tell)
    NotAFile,  // a folder, a device, a pipe
    IsTheReplay,  // the recording that is being replayed
};

// Whether a recording may be written to file; replay is the recording being replayed, or empty.
// Reads no more than the file's first line.
RecordingTargetProblem CheckRecordingTarget(const std::filesystem::path& file, const std::filesystem::path& replay);
