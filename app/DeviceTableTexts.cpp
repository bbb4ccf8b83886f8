/*
 * Words a table error from the inside out: the problem's text gets its detail filled in, and the
 * result goes into a sentence with the file and, where there is one, the line. The source of a
 * table is worded the same way, from one text per source with the file's name filled in.
 */
#include "app/DeviceTableTexts.h"

#include "common/Texts.h"
#include "common/WidePath.h"

namespace {

// The details are ASCII apart from what a line of the file held, which is UTF-8.
std::wstring Wide(const std::string& utf8)
{
    // Built from char8_t so that the bytes are read as UTF-8 on every platform; from plain char,
    // Windows would use its own code page. If the conversion fails, each byte becomes one wide
    // character and ASCII stays readable.
    const std::filesystem::path path = std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
    return WideFromPath(path).value_or(std::wstring(utf8.begin(), utf8.end()));
}

std::wstring FileText(const std::filesystem::path& file)
{
    const std::u8string bytes = file.u8string();
    return WideFromPath(file).value_or(Wide(std::string(bytes.begin(), bytes.end())));
}

int ProblemText(DeviceTableProblem problem)
{
    switch (problem) {
    case DeviceTableProblem::None:
    // Both leave the switch for the general "unreadable" text at the end, as would a value outside
    // the enumeration.
    case DeviceTableProblem::Unreadable:
        break;
    case DeviceTableProblem::NotUtf8:
        return TextTableNotUtf8;
    case DeviceTableProblem::NotKeyValue:
        return TextTableNotKeyValue;
    case DeviceTableProblem::UnknownKey:
        return TextTableUnknownKey;
    case DeviceTableProblem::RepeatedKey:
        return TextTableRepeatedKey;
    case DeviceTableProblem::NotANumber:
        return TextTableNotANumber;
    case DeviceTableProblem::OutOfRange:
        return TextTableOutOfRange;
    case DeviceTableProblem::DriveCopyCount:
        return TextTableDriveCopyCount;
    case DeviceTableProblem::RepeatedId:
        return TextTableRepeatedId;
    case DeviceTableProblem::IdInBothFamilies:
        return TextTableIdInBothFamilies;
    case DeviceTableProblem::MissingKey:
        return TextTableMissingKey;
    }
    return TextTableUnreadable;
}

}  // namespace

std::wstring DeviceTableErrorText(const DeviceTableError& error)
{
    const std::wstring problem = FillIn(LoadText(ProblemText(error.problem)), {Wide(error.detail)});
    if (error.line == 0)
        return FillIn(LoadText(TextDeviceTableError), {FileText(error.file), L"", problem});
    return FillIn(LoadText(TextDeviceTableErrorAtLine), {FileText(error.file), std::to_wstring(error.line), problem});
}

std::wstring DeviceTableSourceText(const DeviceTable& table)
{
    int text = TextSourceBuiltIn;
    switch (table.source) {
    case DeviceTableSource::CommandLine:
        text = TextSourceCommandLine;
        break;
    case DeviceTableSource::Environment:
        text = TextSourceEnvironment;
        break;
    case DeviceTableSource::UserFile:
        text = TextSourceUserFile;
        break;
    case DeviceTableSource::SystemFile:
        text = TextSourceSystemFile;
        break;
    case DeviceTableSource::BuiltIn:
        break;
    }
    return FillIn(LoadText(text), {FileText(table.file)});
}
