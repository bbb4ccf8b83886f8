// The places of the device table on Windows: the roaming application data folder and the
// program's own folder. Variables are read in UTF-16, so any folder name arrives whole.
#include "devicetable/DeviceTableSearch.h"

#include <cstdlib>
#include <string>

namespace {

std::optional<std::filesystem::path> Variable(const wchar_t* name)
{
    const wchar_t* value = _wgetenv(name);
    if (value == nullptr || *value == L'\0')
        return std::nullopt;
    return std::filesystem::path(value);
}

}  // namespace

DeviceTableLocations MachineDeviceTableLocations(const std::filesystem::path& programFolder)
{
    DeviceTableLocations locations;
    const std::string variable(DeviceTableVariable);
    locations.environment = Variable(std::wstring(variable.begin(), variable.end()).c_str());
    if (const std::optional<std::filesystem::path> appData = Variable(L"APPDATA"))
        locations.userFile = *appData / L"Orvane Update" / L"devices.conf";
    if (!programFolder.empty())
        locations.systemFile = programFolder / L"devices.conf";
    return locations;
}
