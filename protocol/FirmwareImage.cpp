#include "FirmwareImage.h"

#include <cstring>
#include <sys/types.h>

namespace {

std::uint32_t ReadLittleEndian32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void WriteLittleEndian32(std::uint32_t value, std::uint8_t* bytes)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Appends the UTF-8 form of one code point; false for values that are no character.
bool AppendUtf8(char32_t c, char* out, std::size_t capacity, std::size_t& used)
{
    char bytes[4];
    std::size_t n;
    if (c < 0x80) {
        bytes[0] = static_cast<char>(c);
        n = 1;
    } else if (c < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (c >> 6));
        bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        n = 2;
    } else if (c < 0x10000) {
        if (c >= 0xD800 && c <= 0xDFFF)
            return false;
        bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        n = 3;
    } else if (c <= 0x10FFFF) {
        bytes[0] = static_cast<char>(0xF0 | (c >> 18));
        bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
        n = 4;
    } else {
        return false;
    }
    if (used + n >= capacity)  // keep room for the terminator
        return false;
    std::memcpy(out + used, bytes, n);
    used += n;
    return true;
}

}  // namespace

std::uint16_t BodyLength(const std::uint8_t* header)
{
    return static_cast<std::uint16_t>(header[12] << 8 | header[13]);
}

std::uint32_t InfoOffset(const std::uint8_t* header)
{
    return BodyLength(header) + 512u;
}

FirmwareInfo DecodeFirmwareInfo(const std::uint8_t* bytes)
{
    FirmwareInfo info;
    info.Version = ReadLittleEndian32(bytes);
    info.LoadAddress = ReadLittleEndian32(bytes + 4);
    info.ImageLength = ReadLittleEndian32(bytes + 8);
    info.DeviceWord = ReadLittleEndian32(bytes + 12);
    std::memcpy(info.DeviceBytes, bytes + 16, sizeof info.DeviceBytes);
    return info;
}

void EncodeFirmwareInfo(const FirmwareInfo& info, std::uint8_t* bytes)
{
    WriteLittleEndian32(info.Version, bytes);
    WriteLittleEndian32(info.LoadAddress, bytes + 4);
    WriteLittleEndian32(info.ImageLength, bytes + 8);
    WriteLittleEndian32(info.DeviceWord, bytes + 12);
    std::memcpy(bytes + 16, info.DeviceBytes, sizeof info.DeviceBytes);
}

std::uint8_t BetaNumber(std::uint32_t version)
{
    return static_cast<std::uint8_t>(version >> 16);
}

const char* ToAnsiPath(const std::wstring& path)
{
    // One buffer per thread: a result stays valid while its caller uses it, whatever other
    // threads convert meanwhile.
    thread_local char buffer[AnsiPathBufferSize];
    std::memset(buffer, 0, sizeof buffer);
    std::size_t used = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        char32_t c = static_cast<char32_t>(path[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            // UTF-16: join a surrogate pair into one code point.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < path.size()) {
                const char32_t low = static_cast<char32_t>(path[i + 1]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        if (c == 0 || !AppendUtf8(c, buffer, sizeof buffer, used)) {
            std::memset(buffer, 0, sizeof buffer);
            return nullptr;
        }
    }
    return buffer;
}

ImageFile OpenImageFile(const std::wstring& path)
{
    const char* name = ToAnsiPath(path);
    if (name == nullptr || *name == '\0')
        return nullptr;
    return ImageFile(std::fopen(name, "rb"));
}

bool ReadImageRecord(std::FILE* file, std::uint32_t& infoOffset, FirmwareInfo& info)
{
    std::uint8_t header[ImageHeaderSize];
    std::uint8_t record[FirmwareInfoSize];
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(header, 1, sizeof header, file) != sizeof header)
        return false;
    const std::uint32_t offset = InfoOffset(header);
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0 ||
        std::fread(record, 1, sizeof record, file) != sizeof record)
        return false;
    infoOffset = offset;
    info = DecodeFirmwareInfo(record);
    return true;
}

std::uint32_t CheckImageFile(std::FILE* file, std::uint32_t infoOffset)
{
    if (fseeko(file, 0, SEEK_END) != 0)
        return 0;
    const off_t size = ftello(file);
    if (size <= 0)
        return 0;  // an empty file has no record to read
    std::uint8_t record[FirmwareInfoSize];
    if (fseeko(file, static_cast<off_t>(infoOffset), SEEK_SET) != 0 ||
        std::fread(record, 1, sizeof record, file) != sizeof record)
        return 0;
    const std::uint32_t length = DecodeFirmwareInfo(record).ImageLength;
    // In 64 bits: the payload must lie whole behind the record, no wrap-around can hide it.
    const std::uint64_t needed =
        std::uint64_t{infoOffset} + FirmwareInfoSize + std::uint64_t{length};
    if (length == 0 || needed > static_cast<std::uint64_t>(size))
        return 0;
    return length;
}
