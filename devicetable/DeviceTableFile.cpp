/*
 * Turns the text of a device table into a complete DeviceTable or into one error.
 * ReadDeviceTableFile loads the bytes and passes them to ParseDeviceTable, which feeds a
 * CTableReader line by line and stops at the first line it refuses. Finish comes last: it hands
 * back the recorded error or, if there is none, makes the checks that need the whole file.
 */
#include "devicetable/DeviceTableFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace {

constexpr std::string_view KeyVendor = "vendor-id";
constexpr std::string_view KeyReceiver = "receiver-product-id";
constexpr std::string_view KeyDriveCopy = "drive-copy-product-ids";
// The order matters: m_KeyLine is indexed by position here, and Finish takes 1 and 2 for the
// receiver and drive-copy lines.
constexpr std::array<std::string_view, 3> Keys{KeyVendor, KeyReceiver, KeyDriveCopy};

// Returns a view into the same text. Counting '\r' as blank is what lets files with CRLF line ends
// parse.
std::string_view Trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing
// beyond U+10FFFF.
bool IsUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        if (byte < 0x80) {
            ++i;
            continue;
        }
        if ((byte & 0xE0) == 0xC0) {
            length = 2;
            code = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
            code = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
            code = byte & 0x07;
        } else {
            return false;
        }
        // A sequence cut short by the end of the line is refused before the loop could read past
        // the view.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by length: the smallest code that needs that many bytes. C0 80 decodes to 0,
        // below 0x80, so it is overlong.
        constexpr std::array<char32_t, 5> smallest{0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A 16-bit id, hexadecimal with "0x" or decimal with "0d"; leading zeros are allowed.
DeviceTableProblem ParseId(std::string_view text, std::uint16_t& id)
{
    // all_of is true for empty text; the extra test lets an empty value end as NotANumber below.
    const bool digitsAlone = !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
    // lsusb's form: taken for decimal ("1234") or for "0d" ("0d12") it would be another id.
    if (text.size() == 4 && std::all_of(text.begin(), text.end(), IsHexDigit))
        return digitsAlone ? DeviceTableProblem::AmbiguousNumber : DeviceTableProblem::HexWithoutPrefix;
    if (digitsAlone)
        return DeviceTableProblem::AmbiguousNumber;
    unsigned base = 0;
    // More than two characters are required, so a bare "0x" is not a number.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        base = 16;
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'd' || text[1] == 'D'))
        base = 10;
    if (base == 0)
        return DeviceTableProblem::NotANumber;
    text.remove_prefix(2);
    unsigned long value = 0;
    bool tooLarge = false;
    for (const char c : text) {
        unsigned digit = 0;
        if (IsDigit(c))
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return DeviceTableProblem::NotANumber;
        value = value * base + digit;
        if (value > 0xFFFF)
            tooLarge = true;  // the rest must still be digits: "0x12345z" is no number at all
        // Held just above the range, so a long run of digits cannot wrap around: the next step
        // gives at most 0x10000 * 16 + 15.
        if (tooLarge)
            value = 0x10000;
    }
    if (tooLarge)
        return DeviceTableProblem::OutOfRange;
    // Written only on success; every refusal leaves the caller's id as it was.
    id = static_cast<std::uint16_t>(value);
    return DeviceTableProblem::None;
}

// Holds the state of one parse. A later failure would overwrite m_Error, so no line may be read
// after ReadLine returns false.
class CTableReader {
public:
    CTableReader(const std::filesystem::path& file, DeviceTableSource source)
        : m_File(file)
    {
        m_Table.source = source;
        m_Table.file = file;
    }

    bool ReadLine(std::string_view line)
    {
        ++m_Line;
        // Checked before the comment is cut off, so bad bytes in a comment refuse the file too.
        // The detail stays empty because it must be UTF-8.
        if (!IsUtf8(line))
            return Fail(DeviceTableProblem::NotUtf8, {});
        if (const std::size_t comment = line.find('#'); comment != std::string_view::npos)
            line = line.substr(0, comment);
        line = Trim(line);
        if (line.empty())
            return true;

        // Splits at the first "="; a second one stays in the value, where ParseId refuses it.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return Fail(DeviceTableProblem::NotKeyValue, line);
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        if (key.empty())
            return Fail(DeviceTableProblem::NotKeyValue, line);
        const auto known = std::find(Keys.begin(), Keys.end(), key);
        if (known == Keys.end())
            return Fail(DeviceTableProblem::UnknownKey, key);
        const auto index = static_cast<std::size_t>(known - Keys.begin());
        if (m_KeyLine[index] != 0)
            return Fail(DeviceTableProblem::RepeatedKey, key);
        m_KeyLine[index] = m_Line;

        if (key == KeyDriveCopy)
            return ReadFamily(value);
        std::uint16_t& id = key == KeyVendor ? m_Table.vendorId : m_Table.receiverProductId;
        if (const DeviceTableProblem problem = ParseId(value, id); problem != DeviceTableProblem::None)
            return Fail(problem, value);
        return true;
    }

    DeviceTableLoad Finish()
    {
        // Must come before the missing-key check: reading stopped at the bad line, so keys further
        // down were never seen.
        if (m_Error.problem != DeviceTableProblem::None)
            return {std::nullopt, m_Error};
        for (std::size_t i = 0; i < Keys.size(); ++i)
            if (m_KeyLine[i] == 0)
                return {std::nullopt, {DeviceTableProblem::MissingKey, m_File, 0, std::string(Keys[i])}};
        const std::vector<std::uint16_t>& family = m_Table.driveCopyProductIds;
        if (std::find(family.begin(), family.end(), m_Table.receiverProductId) != family.end()) {
            // Named at the later of the two lines: the one that made the clash.
            const unsigned line = std::max(m_KeyLine[1], m_KeyLine[2]);
            return {std::nullopt,
                    {DeviceTableProblem::IdInBothFamilies, m_File, line, UsbIdText(m_Table.receiverProductId)}};
        }
        return {m_Table, {}};
    }

private:
    bool ReadFamily(std::string_view value)
    {
        std::vector<std::uint16_t>& family = m_Table.driveCopyProductIds;
        while (true) {
            const std::size_t comma = value.find(',');
            // Without a comma, substr takes the whole rest. A trailing comma leaves an empty last
            // item, which ParseId refuses.
            const std::string_view item = Trim(value.substr(0, comma));
            std::uint16_t id = 0;
            if (const DeviceTableProblem problem = ParseId(item, id); problem != DeviceTableProblem::None)
                return Fail(problem, item);
            // Compares values, not spelling: 0x0010 and 0d16 are the same id.
            if (std::find(family.begin(), family.end(), id) != family.end())
                return Fail(DeviceTableProblem::RepeatedId, UsbIdText(id));
            family.push_back(id);
            if (comma == std::string_view::npos)
                break;
            value.remove_prefix(comma + 1);
        }
        // Only the upper bound needs a test, as the loop gets here with at least one id.
        if (family.size() > MaxDriveCopyProductIds)
            return Fail(DeviceTableProblem::DriveCopyCount, std::to_string(family.size()));
        return true;
    }

    // Always returns false, so a caller can record the problem and stop in one statement. The
    // detail is copied because it may view the parsed text.
    bool Fail(DeviceTableProblem problem, std::string_view detail)
    {
        m_Error = {problem, m_File, m_Line, std::string(detail)};
        return false;
    }

    std::filesystem::path m_File;
    DeviceTable m_Table;
    unsigned m_Line = 0;
    std::array<unsigned, 3> m_KeyLine{};  // the line that gave each key; 0 while none has
    DeviceTableError m_Error;
};

}  // namespace

DeviceTableLoad ParseDeviceTable(std::string_view text, const std::filesystem::path& file, DeviceTableSource source)
{
    // Left in place, the mark would become part of the first line and make its key unknown.
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        text.remove_prefix(ByteOrderMark.size());

    CTableReader reader(file, source);
    while (true) {
        // Text ending in a newline gives one more, empty line, which ReadLine accepts.
        const std::size_t end = text.find('\n');
        if (!reader.ReadLine(text.substr(0, end)))
            break;
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return reader.Finish();
}

DeviceTableLoad ReadDeviceTableFile(const std::filesystem::path& file, DeviceTableSource source)
{
    const auto unreadable = [&](const std::error_code& reason) {
        return DeviceTableLoad{std::nullopt, {DeviceTableProblem::Unreadable, file, 0, reason.message()}};
    };
    std::error_code status;
    const std::filesystem::file_status kind = std::filesystem::status(file, status);
    if (status)
        return unreadable(status);
    // Tested separately because on some systems a directory opens as a stream and fails only when
    // read.
    if (std::filesystem::is_directory(kind))
        return unreadable(std::make_error_code(std::errc::is_a_directory));

    // Cleared so that an older error is not reported as the reason; EIO stands in when the open
    // sets none.
    errno = 0;
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return unreadable(std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
    std::ostringstream text;
    text << stream.rdbuf();
    // Tests the input stream only: an empty file sets the fail bit on the output stream and goes
    // on to be refused for its missing keys.
    if (stream.bad())
        return unreadable(std::make_error_code(std::errc::io_error));
    return ParseDeviceTable(text.str(), file, source);
}
