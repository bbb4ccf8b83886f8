#include "devicetable/DeviceTableSearch.h"

namespace {

// A dangling link is there too: reading it then says what is wrong, instead of the table
// silently falling back to the next place.
bool IsThere(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(file, error);
    return !error && std::filesystem::exists(status);
}

}  // namespace

DeviceTableLoad FindDeviceTable(const DeviceTableLocations& locations)
{
    if (locations.commandLine)
        return ReadDeviceTableFile(*locations.commandLine, DeviceTableSource::CommandLine);
    if (locations.environment)
        return ReadDeviceTableFile(*locations.environment, DeviceTableSource::Environment);
    if (locations.userFile && IsThere(*locations.userFile))
        return ReadDeviceTableFile(*locations.userFile, DeviceTableSource::UserFile);
    if (locations.systemFile && IsThere(*locations.systemFile))
        return ReadDeviceTableFile(*locations.systemFile, DeviceTableSource::SystemFile);
    return {BuiltInDeviceTable(), {}};
}
