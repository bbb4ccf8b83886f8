#pragma once
// Which of the listed update devices an update would use: the one the update's own scan
// (CUpdateApplication::ScanDevices) found.
#include "app/UpdateApplication.h"
#include "device/UpdateDeviceList.h"

#include <cstddef>
#include <optional>
#include <vector>

// The index in devices of the drive-copy model (the first listed: the models share one drive)
// when the scan found one, else of the receiver's interface at the path the scan found; none
// when the scan found nothing or its device is not listed.
std::optional<std::size_t> DeviceAnUpdateWouldUse(const DeviceScan& scan,
                                                  const std::vector<UpdateDeviceEntry>& devices);
