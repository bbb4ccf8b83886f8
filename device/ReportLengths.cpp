// Report lengths (report id included) for each model code.
#include "device/Hid.h"

std::size_t OutputReportLength(std::uint32_t deviceModel)
{
    if (deviceModel <= 5)
        return 9;
    if (deviceModel == ModelReceiver)
        return 64;
    return 0;
}

std::size_t InputReportLength(std::uint32_t deviceModel)
{
    if (deviceModel <= 3)
        return 8;
    if (deviceModel <= 5)
        return 10;
    if (deviceModel == ModelReceiver)
        return 64;
    return 0;
}
