#pragma once
// What the user is told about a recording or a replay, in the user's language.
#include "recording/RecordingReader.h"
#include "recording/RecordingTarget.h"
#include "recording/ReplayDrives.h"
#include "recording/ReplayHidBus.h"

#include <filesystem>
#include <string>

// The notice before a recording starts: it holds the firmware bytes sent.
std::wstring RecordingNoticeText(const std::filesystem::path& file);
std::wstring RecordingNotWrittenText(const std::string& reason);
std::wstring RecordingProblemText(const std::filesystem::path& file, const RecordingProblem& problem);
std::wstring ReplayMismatchText(const ReplayMismatch& mismatch);
std::wstring ReplayDriveCopyMismatchText(const ReplayDriveCopyMismatch& mismatch);
// Why a recording may not be written to file (problem not None).
std::wstring RecordingTargetText(const std::filesystem::path& file, RecordingTargetProblem problem);
