/*
 * Assembles an image in memory from values that the chained setters merely store, so their order
 * does not matter. Bytes lays down patterned filler up to InfoOffset, patches the body length into
 * it, then appends the record, payload and trailer. Lengths are not checked against each other,
 * which lets a test build inconsistent images.
 */
#include "tests/support/ImageBuilder.h"

#include <algorithm>

namespace {

void PutLittleEndian32(std::uint32_t value, std::uint8_t* bytes)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> PatternBytes(std::size_t n, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(n);
    // The i * 7 term repeats every 256 bytes; adding i >> 8 makes successive blocks differ. With
    // seed 1, byte 0 is 31 and byte 256 is 32.
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + seed * 31 + (i >> 8));
    return bytes;
}

ImageBuilder& ImageBuilder::BodyLength(std::uint16_t value)
{
    m_BodyLength = value;
    return *this;
}
ImageBuilder& ImageBuilder::Version(std::uint32_t value)
{
    m_Version = value;
    return *this;
}

ImageBuilder& ImageBuilder::Payload(std::vector<std::uint8_t> value)
{
    m_Payload = std::move(value);
    return *this;
}

ImageBuilder& ImageBuilder::StatedLength(std::uint32_t value)
{
    m_StatedLength = value;
    // A separate flag, so that a stated length of 0 still overrides the payload's size.
    m_LengthSet = true;
    return *this;
}

ImageBuilder& ImageBuilder::Trailer(std::vector<std::uint8_t> value)
{
    m_Trailer = std::move(value);
    return *this;
}

std::array<std::uint8_t, 28> ImageBuilder::Record() const
{
    std::array<std::uint8_t, 28> record{};
    PutLittleEndian32(m_Version, record.data());
    PutLittleEndian32(m_LoadAddress, record.data() + 4);
    PutLittleEndian32(m_LengthSet ? m_StatedLength : static_cast<std::uint32_t>(m_Payload.size()), record.data() + 8);
    PutLittleEndian32(m_DeviceWord, record.data() + 12);
    std::copy(m_DeviceBytes.begin(), m_DeviceBytes.end(), record.begin() + 16);
    return record;
}

std::vector<std::uint8_t> ImageBuilder::Bytes() const
{
    // The drive-copy part: a header, then filler the protocol never interprets.
    std::vector<std::uint8_t> bytes = PatternBytes(InfoOffset(), 0xD1);
    // InfoOffset is at least 512, so both indexes exist even for body length 0. A length of 0x1234
    // puts 0x12 at 12 and 0x34 at 13.
    bytes[12] = static_cast<std::uint8_t>(m_BodyLength >> 8);
    bytes[13] = static_cast<std::uint8_t>(m_BodyLength & 0xFF);
    const auto record = Record();
    bytes.insert(bytes.end(), record.begin(), record.end());
    bytes.insert(bytes.end(), m_Payload.begin(), m_Payload.end());
    bytes.insert(bytes.end(), m_Trailer.begin(), m_Trailer.end());
    return bytes;
}
