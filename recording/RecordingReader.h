#pragma once
// Reads a recording of the device exchange (recording/RecordingFormat.h) into what a replay
// serves. A recording that is not one, is cut short, holds an event this version does not
// know, comes from a newer format or holds a report of the wrong length is refused with the
// line that shows it; nothing in the input can make the reader fail in any other way.
#include "device/HidBus.h"
#include "device/UsbDeviceList.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <istream>
#include <string>
#include <variant>
#include <vector>

enum class RecordingProblemKind {
    CannotOpen,  // the file cannot be opened
    NotJson,  // a line is not one JSON object
    NotARecording,  // the first line is no recording header
    NewerFormat,  // made by a newer version of the tool
    CutShort,  // the end line is missing
    UnknownEvent,  // an event this version does not know
    WrongLength,  // a report of the wrong length
    BadField,  // a field missing or of the wrong type
};

struct RecordingProblem {
    RecordingProblemKind kind = RecordingProblemKind::NotJson;
    std::size_t line = 0;  // 1 is the header
    std::string detail;  // the parser's or the check's own words
};

// One report as the recording has it: a write, or a read that brought something (a report,
// gone, an error). Reads that timed out are not kept: a replay waits as a device does.
struct RecordedReport {
    std::uint64_t event = 0;  // the event's number ("n")
    std::int64_t offsetUs = 0;  // since the recording's start
    bool write = false;
    HidWriteResult writeResult = HidWriteResult::Written;
    HidReadResult readResult = HidReadResult::Report;
    std::vector<std::uint8_t> bytes;
    std::string reason;  // why a write or read failed
};

struct RecordedOpen {
    std::string path;
    bool opened = false;
    HidFailure failure;
};

struct RecordedAttributes {
    std::string path;
    bool known = false;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

// The drive copy as the recording has it: the drives of each search in order, each size asked,
// and each copy onto a drive with its result (the image's bytes are not recorded).
struct RecordedDriveSize {
    std::wstring drive;
    std::uint64_t size = 0;
};

struct RecordedDriveCopy {
    std::uint64_t event = 0;  // the event's number ("n")
    std::wstring drive;
    std::wstring file;
    std::uint64_t length = 0;  // of the image copied
    bool copied = false;
};

struct RecordedExchange {
    nlohmann::json header;
    nlohmann::json end;  // the end line, with the session's summary
    std::vector<std::vector<UsbDeviceIds>> usbScans;
    std::vector<std::vector<std::string>> hidPathScans;
    std::vector<std::vector<ListedHidInterface>> hidScans;
    std::vector<RecordedOpen> opens;
    std::vector<RecordedAttributes> attributes;
    std::vector<RecordedReport> reports;  // in the recorded order
    std::vector<std::vector<std::wstring>> driveScans;
    std::vector<RecordedDriveSize> driveSizes;  // in the recorded order
    std::vector<RecordedDriveCopy> driveCopies;  // in the recorded order
};

// Output reports are this long, report id included; input reports at most this long.
constexpr std::size_t RecordedReportLength = 64;

using RecordingReadResult = std::variant<RecordedExchange, RecordingProblem>;

RecordingReadResult ReadRecording(std::istream& in);
