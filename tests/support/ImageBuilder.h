#pragma once
// Builds ".dat" image files for tests: the 16-byte header with BodyLength (most significant
// byte first), the drive-copy body up to InfoOffset, the 28-byte record (words least
// significant byte first), the payload and whatever trails it. Plain bytes, no protocol code,
// so tests of every area can use it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// n bytes of a recognisable pattern; different seeds give different bytes.
std::vector<std::uint8_t> PatternBytes(std::size_t n, std::uint8_t seed = 1);

class ImageBuilder {
public:
    ImageBuilder& BodyLength(std::uint16_t value);
    ImageBuilder& Version(std::uint32_t value);
    // The payload; the record states its size unless StatedLength overrides it.
    ImageBuilder& Payload(std::vector<std::uint8_t> value);
    ImageBuilder& StatedLength(std::uint32_t value);
    // Bytes after the payload.
    ImageBuilder& Trailer(std::vector<std::uint8_t> value);

    std::uint32_t InfoOffset() const { return m_BodyLength + 512u; }
    const std::vector<std::uint8_t>& PayloadBytes() const { return m_Payload; }
    // The record's 28 bytes as stored in the file.
    std::array<std::uint8_t, 28> Record() const;
    // The whole file.
    std::vector<std::uint8_t> Bytes() const;

private:
    std::uint16_t m_BodyLength = 0;
    std::uint32_t m_Version = 100;
    static constexpr std::uint32_t m_LoadAddress = 0x08004000;
    static constexpr std::uint32_t m_DeviceWord = 0x00C0FFEE;
    static constexpr std::array<std::uint8_t, 12> m_DeviceBytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<std::uint8_t> m_Payload;
    bool m_LengthSet = false;
    std::uint32_t m_StatedLength = 0;
    std::vector<std::uint8_t> m_Trailer;
};
