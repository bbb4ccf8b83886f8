/*
 * Reads a recording line by line and rebuilds the exchange from it, or reports the first problem
 * with its line number. ReadRecording splits and parses the text, checks the header on the first
 * line that is not blank, and gives each later line to Reader::Event, which sorts it by event name
 * into the lists of one RecordedExchange. The small field readers check presence, type and range,
 * and leave through Fault, whose exception ReadRecording turns into the returned problem. A
 * recording counts as complete only when its end line was seen.
 */
#include "recording/RecordingReader.h"

#include "common/WidePath.h"
#include "recording/RecordingFormat.h"

#include <map>
#include <optional>
#include <string_view>

namespace {

using nlohmann::json;

// Thrown inside the reader only, to leave a line at its first fault.
struct LineFault {
    RecordingProblemKind kind;
    std::string detail;
};

// Being noreturn, it lets a function such as Integer end with a call to it instead of a return.
[[noreturn]] void Fault(RecordingProblemKind kind, std::string detail)
{
    throw LineFault{kind, std::move(detail)};
}

// The reference points into the line, so it is good only as long as the line is.
const json& Field(const json& line, const char* name)
{
    const auto it = line.find(name);
    if (it == line.end())
        Fault(RecordingProblemKind::BadField, std::string("no field \"") + name + "\"");
    return *it;
}

std::string Text(const json& line, const char* name)
{
    const json& value = Field(line, name);
    if (!value.is_string())
        Fault(RecordingProblemKind::BadField, std::string("\"") + name + "\" is not a text");
    return value.get<std::string>();
}

std::int64_t Integer(const json& line, const char* name, std::int64_t low, std::int64_t high)
{
    const json& value = Field(line, name);
    // The parser stores whole numbers from 0 up as unsigned and negative ones as signed, hence the
    // two branches. A fraction such as 5.0 is neither and is refused.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        // Compared with high as unsigned first, so a value beyond the signed range is turned away
        // before the cast. This needs high to be 0 or more.
        if (v <= static_cast<std::uint64_t>(high) && static_cast<std::int64_t>(v) >= low)
            return static_cast<std::int64_t>(v);
    } else if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v >= low && v <= high)
            return v;
    }
    Fault(RecordingProblemKind::BadField, std::string("\"") + name + "\" is not a whole number in range");
}

// For sizes that may use all 64 bits, which Integer cannot return. A negative number is stored as
// signed and so fails the test.
std::uint64_t Unsigned(const json& line, const char* name)
{
    const json& value = Field(line, name);
    if (!value.is_number_unsigned())
        Fault(RecordingProblemKind::BadField, std::string("\"") + name + "\" is not a whole number in range");
    return value.get<std::uint64_t>();
}

// A drive's or a file's name: UTF-8 in the recording, wide where the drive copy names drives.
std::wstring Name(const json& value)
{
    if (!value.is_string())
        Fault(RecordingProblemKind::BadField, "a name is not a text");
    const std::string text = value.get<std::string>();
    std::optional<std::wstring> wide;
    // A conversion that throws leaves wide empty, so both ways of failing end in the one fault
    // below.
    try {
        wide = WideFromPath(std::filesystem::path(std::u8string(text.begin(), text.end())));
    } catch (const std::exception&) {  // Windows: no UTF-8
    }
    if (!wide)
        Fault(RecordingProblemKind::BadField, "a name is not UTF-8");
    return *wide;
}

std::uint16_t UsbId(const json& line, const char* name)
{
    // The range check comes before the cast, so nothing is cut off: 65535 passes, 65536 is a fault
    // and does not become 0.
    return static_cast<std::uint16_t>(Integer(line, name, 0, 0xFFFF));
}

bool Flag(const json& line, const char* name)
{
    const json& value = Field(line, name);
    if (!value.is_boolean())
        Fault(RecordingProblemKind::BadField, std::string("\"") + name + "\" is not true or false");
    return value.get<bool>();
}

const json& Array(const json& line, const char* name)
{
    const json& value = Field(line, name);
    if (!value.is_array())
        Fault(RecordingProblemKind::BadField, std::string("\"") + name + "\" is not a list");
    return value;
}

// The recorder leaves out an empty reason, so a missing field means an empty text. A field that is
// there but is no text is still a fault.
std::string OptionalText(const json& line, const char* name)
{
    return line.contains(name) ? Text(line, name) : std::string();
}

std::vector<std::uint8_t> ReportBytes(const json& line, bool write)
{
    const std::optional<std::vector<std::uint8_t>> bytes = BytesOfHex(Text(line, "bytes"));
    if (!bytes)
        Fault(RecordingProblemKind::BadField, "\"bytes\" is not hexadecimal");
    // A written report must have exactly the full length; a read one may be shorter but not empty.
    // Text that is not hexadecimal has been refused before, so this fault is about the length
    // alone.
    const bool fits =
        write ? bytes->size() == RecordedReportLength : !bytes->empty() && bytes->size() <= RecordedReportLength;
    if (!fits)
        Fault(RecordingProblemKind::WrongLength, std::to_string(bytes->size()) + " bytes, "
                                                     + (write ? "not " : "not 1 to ")
                                                     + std::to_string(RecordedReportLength));
    return *bytes;
}

void CheckHeader(const json& header)
{
    // The presence test has to come first, as [] on a const json needs the key to exist. Checking
    // this field before "format" makes some other JSON file come out as no recording, not as one
    // with a bad field.
    if (!header.contains("recording") || header["recording"] != RecordingMagic)
        Fault(RecordingProblemKind::NotARecording, "the first line is no recording header");
    const std::int64_t format = Integer(header, "format", 1, INT32_MAX);
    // With version 1 known, format 1 is read and 2 is reported as newer; 0 has already failed the
    // range check above.
    if (format > RecordingFormatVersion)
        Fault(RecordingProblemKind::NewerFormat, std::to_string(format));
}

class Reader {
public:
    // Takes one line after the header. Each branch builds its whole entry before appending it, so
    // a fault leaves no half-filled entry in the lists. The number and the offset are checked for
    // range only, not for rising from line to line.
    void Event(const json& line)
    {
        const std::uint64_t number = static_cast<std::uint64_t>(Integer(line, "n", 1, INT64_MAX));
        const std::int64_t offset = Integer(line, "t", 0, INT64_MAX);
        const std::string name = Text(line, "event");
        namespace E = RecordedEventName;
        if (name == E::UsbDevices) {
            std::vector<UsbDeviceIds> devices;
            // A braced list is evaluated from left to right, so Object has checked the item before
            // the second id is looked up in it.
            for (const json& item : Array(line, "devices"))
                devices.push_back({UsbId(Object(item), "vendorId"), UsbId(item, "productId")});
            exchange.usbScans.push_back(std::move(devices));
        } else if (name == E::HidPaths) {
            std::vector<std::string> paths;
            for (const json& item : Array(line, "paths")) {
                if (!item.is_string())
                    Fault(RecordingProblemKind::BadField, "a path is not a text");
                paths.push_back(item.get<std::string>());
            }
            exchange.hidPathScans.push_back(std::move(paths));
        } else if (name == E::HidInterfaces) {
            std::vector<ListedHidInterface> listed;
            for (const json& item : Array(line, "interfaces")) {
                ListedHidInterface i{Text(Object(item), "path"), Flag(item, "idsKnown")};
                // The recorder writes the ids only when they are known, so asking for them
                // otherwise would fault on a valid line.
                if (i.idsKnown) {
                    i.vendorId = UsbId(item, "vendorId");
                    i.productId = UsbId(item, "productId");
                }
                listed.push_back(std::move(i));
            }
            exchange.hidScans.push_back(std::move(listed));
        } else if (name == E::Open) {
            RecordedOpen open;
            open.path = Text(line, "path");
            const std::string result = Text(line, "result");
            open.opened = result == "opened";
            if (open.opened) {
                // Remembers the path under the handle's number for the later events, which carry
                // the number alone. A number that is opened again takes the new path.
                m_Paths[Integer(line, "handle", 0, INT64_MAX)] = open.path;
            } else if (result == "failed") {
                const auto kind = FailureKindNamed(Text(line, "failure"));
                if (!kind)
                    Fault(RecordingProblemKind::BadField, "unknown failure kind");
                open.failure = {*kind, OptionalText(line, "reason")};
            } else {
                Fault(RecordingProblemKind::BadField, "an open is neither opened nor failed");
            }
            exchange.opens.push_back(std::move(open));
        } else if (name == E::Attributes) {
            // Flag gives the call's result, and the ids are read only if it was true.
            RecordedAttributes attributes{PathOf(line), Flag(line, "result")};
            if (attributes.known) {
                attributes.vendorId = UsbId(line, "vendorId");
                attributes.productId = UsbId(line, "productId");
            }
            exchange.attributes.push_back(std::move(attributes));
        } else if (name == E::Write) {
            // Called for its check alone: the handle must come from an earlier open. The path
            // itself is not kept with the report.
            PathOf(line);
            RecordedReport report;
            report.event = number;
            report.offsetUs = offset;
            report.write = true;
            const auto result = WriteResultNamed(Text(line, "result"));
            if (!result)
                Fault(RecordingProblemKind::BadField, "unknown write result");
            report.writeResult = *result;
            report.bytes = ReportBytes(line, true);
            report.reason = OptionalText(line, "reason");
            exchange.reports.push_back(std::move(report));
        } else if (name == E::Read) {
            PathOf(line);
            const auto result = ReadResultNamed(Text(line, "result"));
            if (!result)
                Fault(RecordingProblemKind::BadField, "unknown read result");
            // Timeouts are checked like other reads but not kept, so the event numbers in the
            // reports can have gaps: with a timeout at 8, report 7 is followed by 9.
            if (*result == HidReadResult::Timeout)
                return;
            RecordedReport report;
            report.event = number;
            report.offsetUs = offset;
            report.readResult = *result;
            // A read that ended in gone or error has no "bytes" field; it is kept with its result
            // and reason.
            if (*result == HidReadResult::Report)
                report.bytes = ReportBytes(line, false);
            report.reason = OptionalText(line, "reason");
            exchange.reports.push_back(std::move(report));
        } else if (name == E::Close) {
            // Checks the handle and keeps nothing; its number stays in m_Paths.
            PathOf(line);
        } else if (name == E::Drives) {
            std::vector<std::wstring> drives;
            for (const json& item : Array(line, "drives"))
                drives.push_back(Name(item));
            exchange.driveScans.push_back(std::move(drives));
        } else if (name == E::DriveSize) {
            exchange.driveSizes.push_back({Name(Field(line, "drive")), Unsigned(line, "size")});
        } else if (name == E::DriveCopy) {
            exchange.driveCopies.push_back({number, Name(Field(line, "drive")), Name(Field(line, "file")),
                                            Unsigned(line, "length"), Flag(line, "result")});
        } else if (name == E::End) {
            // The whole line is kept, so the summary's fields are there under the names the
            // session gave them.
            exchange.end = line;
            ended = true;
        } else {
            // An unknown event ends the reading and is not skipped, so an event added to the
            // recorder needs a branch here as well.
            Fault(RecordingProblemKind::UnknownEvent, "\"" + name + "\"");
        }
    }

    RecordedExchange exchange;
    bool ended = false;

private:
    static const json& Object(const json& item)
    {
        if (!item.is_object())
            Fault(RecordingProblemKind::BadField, "a list item is not an object");
        return item;
    }

    // The path of the handle an event names, which an earlier open gave.
    std::string PathOf(const json& line)
    {
        // Uses the same range as the open branch, so any number that could be stored can be looked
        // up.
        const auto it = m_Paths.find(Integer(line, "handle", 0, INT64_MAX));
        if (it == m_Paths.end())
            Fault(RecordingProblemKind::BadField, "a handle that no open gave");
        return it->second;
    }

    // Handle number to path, filled by the opens that succeeded.
    std::map<std::int64_t, std::string> m_Paths;
};

}  // namespace

RecordingReadResult ReadRecording(std::istream& in)
{
    Reader reader;
    std::string text;
    std::size_t lineNumber = 0;
    bool headerSeen = false;
    while (std::getline(in, text)) {
        ++lineNumber;
        // getline reaches the end of the file only when the line had no newline. For a file that
        // ends in a newline this is false on the last line, and the next getline fails and ends
        // the loop.
        const bool lastLineUnended = in.eof();
        // Drops the carriage return left over when the file has Windows line endings.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        // Blank lines are passed over but have been counted, so the line number in a problem
        // matches what an editor shows.
        if (text.find_first_not_of(" \t") == std::string::npos)
            continue;
        // The false makes the parser return a discarded value for bad text, where it would
        // otherwise throw.
        const json line = json::parse(text, nullptr, false);
        if (line.is_discarded() || !line.is_object()) {
            // A last line without its newline is where a recording was cut off.
            if (lastLineUnended && headerSeen)
                return RecordingProblem{RecordingProblemKind::CutShort, lineNumber, "the last line is incomplete"};
            // Bad text in the middle of the file ends here, and so does a header that was itself
            // cut off, since nothing yet shows that this is a recording.
            return RecordingProblem{RecordingProblemKind::NotJson, lineNumber, "not one JSON object"};
        }
        try {
            // Tested before the line is looked at, so anything but blank lines after the end line
            // is a fault, even a second end line.
            if (reader.ended)
                Fault(RecordingProblemKind::BadField, "a line after the end line");
            if (!headerSeen) {
                CheckHeader(line);
                reader.exchange.header = line;
                headerSeen = true;
            } else {
                reader.Event(line);
            }
        } catch (const LineFault& fault) {
            return RecordingProblem{fault.kind, lineNumber, fault.detail};
        } catch (const json::exception& error) {
            // Catches what the JSON library throws itself, so its errors reach the caller as a
            // problem with a line number too.
            return RecordingProblem{RecordingProblemKind::BadField, lineNumber, error.what()};
        }
    }
    if (!headerSeen)
        return RecordingProblem{RecordingProblemKind::NotARecording, 0, "the file is empty"};
    // Covers a recording that broke off exactly between two lines: each line is sound, but the end
    // is missing.
    if (!reader.ended)
        return RecordingProblem{RecordingProblemKind::CutShort, lineNumber, "no end line"};
    // The exchange is a member of the local reader, so without the move it would be copied with
    // all its lists.
    return std::move(reader.exchange);
}
