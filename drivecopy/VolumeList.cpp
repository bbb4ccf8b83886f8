/*
 * Multiplies with saturation, so an oversized product cannot wrap round to 106496.
 */
#include "drivecopy/VolumeList.h"

std::uint64_t TotalBytes(std::uint64_t blocks, std::uint64_t blockSize)
{
    std::uint64_t product = 0;
    if (__builtin_mul_overflow(blocks, blockSize, &product))
        return UINT64_MAX;
    return product;
}
