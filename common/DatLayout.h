#pragma once
// The layout of a ".dat" image file that both update paths read: a 16-byte header whose bytes
// 12-13 hold BodyLength (most significant byte first), the drive-copy image up to
// InfoOffset = BodyLength + 512, then the 28-byte FirmwareInfo record and the payload.
#include <cstddef>
#include <cstdint>

constexpr std::size_t ImageHeaderSize = 16;

// BodyLength of a header of at least 14 bytes.
constexpr std::uint16_t BodyLength(const std::uint8_t* header)
{
    return static_cast<std::uint16_t>(header[12] << 8 | header[13]);
}

// Offset of the FirmwareInfo record, which is also the length of the drive-copy image.
constexpr std::uint32_t InfoOffset(const std::uint8_t* header)
{
    return BodyLength(header) + 512u;
}
