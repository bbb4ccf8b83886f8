#include "protocol/FirmwareImage.h"

#include "common/RegularFile.h"
#include "common/WidePath.h"
#include "protocol/ByteOrder.h"
#include "protocol/ImageInspection.h"

#include <cstring>
#include <string>
#include <sys/types.h>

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
    // File names here are UTF-8 bytes, whatever the process locale is.
    const auto name = PathFromWide(path);
    if (!name)
        return nullptr;  // no valid character sequence
    const std::u8string bytes = name->u8string();
    // A name that does not fit is refused whole, never cut; one with a NUL would name
    // another file.
    if (bytes.size() >= sizeof buffer || bytes.find(u8'\0') != std::u8string::npos)
        return nullptr;
    std::memcpy(buffer, bytes.data(), bytes.size());
    return buffer;
}

ImageFile OpenImageFile(const std::wstring& path)
{
    // A name with a NUL would open the file its first part names.
    if (path.empty() || path.find(L'\0') != std::wstring::npos)
        return nullptr;
    const auto name = PathFromWide(path);
    if (!name)
        return nullptr;
    // Only a regular file: a FIFO or device node would block this worker in the open.
    return OpenRegularFile(*name);
}

bool ReadImageRecord(std::FILE* file, std::uint32_t& infoOffset, FirmwareInfo& info)
{
    std::uint8_t header[ImageHeaderSize];
    std::uint8_t record[FirmwareInfoSize];
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(header, 1, sizeof header, file) != sizeof header)
        return false;
    const std::uint32_t offset = InfoOffset(header);
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0
        || std::fread(record, 1, sizeof record, file) != sizeof record)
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
    const auto record = ReadRecordAt(file, infoOffset);
    return JudgeImage(static_cast<std::uint64_t>(size), infoOffset, record) == ImageProblem::None ? record->ImageLength
                                                                                                  : 0;
}
