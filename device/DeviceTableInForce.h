#pragma once
// The USB ids the discovery classifies devices by, as one value: what a recording's header
// states and what a replay compares. Taken from one place so that a table chosen at run time
// replaces the built-in one here alone.
#include <cstdint>
#include <vector>

struct DeviceTableIds {
    std::uint16_t vendorId = 0;
    std::uint16_t receiverProductId = 0;
    std::vector<std::uint16_t> driveCopyProductIds;
};

DeviceTableIds DeviceTableInForce();
