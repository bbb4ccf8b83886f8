/*
 * Matches the scan's single result against the listed entries in one pass and turns the first
 * match into an index.
 */
#include "app/DeviceInUse.h"

#include <algorithm>

std::optional<std::size_t> DeviceAnUpdateWouldUse(const DeviceScan& scan, const std::vector<UpdateDeviceEntry>& devices)
{
    const auto used = std::find_if(devices.begin(), devices.end(), [&scan](const UpdateDeviceEntry& entry) {
        switch (scan.found) {
        case DeviceScan::Found::Nothing:
            return false;
        case DeviceScan::Found::DriveCopyModel:
            return entry.kind == UpdateDeviceKind::DriveCopyModel;
        case DeviceScan::Found::Receiver:
            // The kind alone would pick the first receiver listed, so the path has to match the
            // scanned one too.
            return entry.kind == UpdateDeviceKind::Receiver && entry.path == scan.receiverPath;
        }
        return false;
    });
    if (used == devices.end())
        return std::nullopt;
    return static_cast<std::size_t>(used - devices.begin());
}
