// The places of the device table on Linux, after the XDG base directory convention.
#include "devicetable/DeviceTableSearch.h"

#include <cstdlib>

namespace {

std::optional<std::filesystem::path> Variable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::filesystem::path(value);
}

}  // namespace

DeviceTableLocations MachineDeviceTableLocations(const std::filesystem::path& /*programFolder*/)
{
    DeviceTableLocations locations;
    locations.environment = Variable(DeviceTableVariable);

    // A relative XDG_CONFIG_HOME is invalid and ignored, as the convention asks.
    std::optional<std::filesystem::path> config = Variable("XDG_CONFIG_HOME");
    if (!config || config->is_relative()) {
        config.reset();
        if (const std::optional<std::filesystem::path> home = Variable("HOME"))
            config = *home / ".config";
    }
    if (config)
        locations.userFile = *config / "orvane-update" / "devices.conf";
    locations.systemFile = std::filesystem::path("/etc/orvane-update/devices.conf");
    return locations;
}
