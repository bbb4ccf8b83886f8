#pragma once
// Pure mappings from what the operating system reports to what the channel and the window
// act on; kept apart from the libudev and hidapi calls so they can be tested as tables.
#include "device/HidBus.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The device-change events of one udev event: a hidraw node added gives DeviceArrival then
// DeviceNodesChanged, removed gives DeviceRemoveComplete then DeviceNodesChanged; any other
// watched node added or removed gives DeviceNodesChanged alone; every other action (change,
// bind, unbind, move, ...) gives nothing. A missing action or subsystem reads as empty.
std::vector<std::uint32_t> DeviceChangeEvents(std::string_view action, std::string_view subsystem);

// What a hidraw read's return value means. errno is the error the call left, nodePresent
// whether the device node is still there. hidraw reports an unplugged device as a poll
// hang-up (hidapi then returns -1 and leaves errno 0), as EIO, ENODEV or ESHUTDOWN, and the
// node itself then goes away; any other failure leaves the device in place.
HidReadResult HidReadOutcome(int returned, int error, bool nodePresent);

// What a hidraw write's return value means, for a report of length bytes. hidraw refuses a
// report shorter than two bytes (EINVAL) while the device stays: that is an error, not gone.
HidWriteResult HidWriteOutcome(int returned, int error, bool nodePresent, std::size_t length);
