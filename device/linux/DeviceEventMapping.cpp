/*
 * Translates udev actions and the results of hidraw calls into the program's own event codes and
 * result values. Reads and writes share one test for an unplugged device, applied only after a
 * negative return.
 */
#include "device/linux/DeviceEventMapping.h"

#include "device/DeviceWatcher.h"

#include <cerrno>

namespace {

bool LooksUnplugged(int error, bool nodePresent)
{
    return error == 0 || error == EIO || error == ENODEV || error == ESHUTDOWN || !nodePresent;
}

}  // namespace

std::vector<std::uint32_t> DeviceChangeEvents(std::string_view action, std::string_view subsystem)
{
    const bool added = action == "add";
    const bool removed = action == "remove";
    if (!added && !removed)
        return {};
    if (subsystem == "hidraw")
        return {added ? DeviceArrival : DeviceRemoveComplete, DeviceNodesChanged};
    return {DeviceNodesChanged};
}

HidReadResult HidReadOutcome(int returned, int error, bool nodePresent)
{
    if (returned > 0)
        return HidReadResult::Report;
    if (returned == 0)
        return HidReadResult::Timeout;
    return LooksUnplugged(error, nodePresent) ? HidReadResult::Gone : HidReadResult::Error;
}

HidWriteResult HidWriteOutcome(int returned, int error, bool nodePresent, std::size_t length)
{
    // Zero counts as written here, whereas for a read it means a timeout.
    if (returned >= 0)
        return HidWriteResult::Written;
    // This must precede the unplugged test, which would turn errno 0 into Gone.
    if (length < 2)
        return HidWriteResult::Error;
    return LooksUnplugged(error, nodePresent) ? HidWriteResult::Gone : HidWriteResult::Error;
}
