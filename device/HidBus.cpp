// The parts of the HID seam that every bus shares.
#include "device/HidBus.h"

#include <cerrno>

std::vector<ListedHidInterface> IHidBus::ListInterfaces()
{
    std::vector<ListedHidInterface> listed;
    for (std::string& path : EnumerateInterfaces())
        listed.push_back({std::move(path)});
    return listed;
}

HidFailureKind HidFailureKindOfErrno(int error)
{
    switch (error) {
    case 0:
        return HidFailureKind::Other;  // failed without saying why
    case EACCES:
    case EPERM:
        return HidFailureKind::PermissionDenied;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return HidFailureKind::NotFound;
    case EBUSY:
        return HidFailureKind::Busy;
    default:
        return HidFailureKind::Other;
    }
}
