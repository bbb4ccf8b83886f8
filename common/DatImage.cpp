/*
 * Reads and judges a ".dat" image through a C stream. InspectImage takes the record's offset from
 * the header, while CheckImageFile is given that offset by its caller; both let JudgeImage decide,
 * so the same rules hold for each. ReadDriveImage returns the bytes in front of the record and
 * does not judge the payload. The functions share the stream's position and move it, so a caller
 * that goes on reading must seek first.
 */
#include "common/DatImage.h"

#include "common/ByteOrder.h"
#include "common/RegularFile.h"
#include "common/WidePath.h"

#include <cerrno>
#include <cstring>
#include <sys/types.h>

namespace {

// Leaves the stream at its end; the reads that follow go through ReadAt, which seeks for itself.
std::optional<std::uint64_t> FileSize(std::FILE* file)
{
    if (fseeko(file, 0, SEEK_END) != 0)
        return std::nullopt;
    const off_t size = ftello(file);
    if (size < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(size);
}

// A short read counts as failure. On success the stream stands just behind the bytes read, which
// ReadDriveImage relies on.
bool ReadAt(std::FILE* file, std::uint64_t offset, std::uint8_t* destination, std::size_t length)
{
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0
           && std::fread(destination, 1, length, file) == length;
}

std::optional<FirmwareInfo> ReadRecordAt(std::FILE* file, std::uint32_t infoOffset)
{
    std::uint8_t bytes[FirmwareInfoSize];
    if (!ReadAt(file, infoOffset, bytes, sizeof bytes))
        return std::nullopt;
    return DecodeFirmwareInfo(bytes);
}

}  // namespace

FirmwareInfo DecodeFirmwareInfo(const std::uint8_t* bytes)
{
    // The words are put together byte by byte, so the host's byte order does not matter: the bytes
    // 05 01 02 00 give Version 0x00020105, whose beta number is 2. DeviceBytes keeps its file
    // order.
    FirmwareInfo info;
    info.Version = ReadLittleEndian32(bytes);
    info.LoadAddress = ReadLittleEndian32(bytes + 4);
    info.ImageLength = ReadLittleEndian32(bytes + 8);
    info.DeviceWord = ReadLittleEndian32(bytes + 12);
    std::memcpy(info.DeviceBytes, bytes + 16, sizeof info.DeviceBytes);
    return info;
}

// The order matters: an empty file has no record either, and must be reported as Empty. With
// infoOffset 1024 and ImageLength 1000, needed is 1024 + 28 + 1000 = 2052: a file of 2051 bytes is
// cut short, one of 2052 passes, and so does a longer one.
ImageProblem JudgeImage(std::uint64_t fileSize, std::uint32_t infoOffset, const std::optional<FirmwareInfo>& record)
{
    if (fileSize == 0)
        return ImageProblem::Empty;
    if (!record)
        return ImageProblem::RecordOutsideFile;
    if (record->ImageLength == 0)
        return ImageProblem::NoPayload;
    // In 64 bits: the payload must lie whole behind the record, no wrap-around can hide it.
    const std::uint64_t needed = std::uint64_t{infoOffset} + FirmwareInfoSize + std::uint64_t{record->ImageLength};
    return needed > fileSize ? ImageProblem::PayloadCutShort : ImageProblem::None;
}

ImageFile OpenImageFile(const std::wstring& path, FileOpenFailure* failure)
{
    const auto refuse = [failure](int error) {
        if (failure != nullptr)
            *failure = {FileOpenFailure::Kind::System, std::error_code(error, std::generic_category())};
        return nullptr;
    };
    if (path.empty())
        return refuse(ENOENT);
    // A name with a NUL would open the file its first part names.
    if (path.find(L'\0') != std::wstring::npos)
        return refuse(EINVAL);
    const auto name = PathFromWide(path);
    if (!name)
        return refuse(EINVAL);
    return OpenRegularFile(*name, failure);
}

ImageInspection InspectImage(std::FILE* file)
{
    ImageInspection result;
    const auto size = FileSize(file);
    if (!size)
        return result;  // CannotOpen: a stream that cannot even tell its size
    result.fileSize = *size;
    if (*size == 0) {
        result.problem = ImageProblem::Empty;
        return result;
    }
    std::uint8_t header[ImageHeaderSize];
    if (!ReadAt(file, 0, header, sizeof header)) {
        result.problem = ImageProblem::HeaderCutShort;
        return result;
    }
    // Set before the record is read, so a refused file can still show what its header states.
    result.bodyLength = BodyLength(header);
    result.infoOffset = InfoOffset(header);
    result.record = ReadRecordAt(file, *result.infoOffset);
    result.problem = JudgeImage(*size, *result.infoOffset, result.record);
    return result;
}

ImageInspection InspectImageFile(const std::wstring& path)
{
    FileOpenFailure failure;
    const ImageFile file = OpenImageFile(path, &failure);
    if (!file) {
        ImageInspection refused;
        refused.openFailure = failure;
        return refused;
    }
    return InspectImage(file.get());
}

std::uint32_t CheckImageFile(std::FILE* file, std::uint32_t infoOffset, ImageProblem* problem)
{
    const auto size = FileSize(file);
    // An empty file has no record to read.
    const std::optional<FirmwareInfo> record =
        size && *size != 0 ? ReadRecordAt(file, infoOffset) : std::optional<FirmwareInfo>();
    const ImageProblem judged = size ? JudgeImage(*size, infoOffset, record) : ImageProblem::CannotOpen;
    if (problem != nullptr)
        *problem = judged;
    // The record can be dereferenced here: JudgeImage does not return None without one.
    return judged == ImageProblem::None ? record->ImageLength : 0;
}

std::optional<std::vector<std::uint8_t>> ReadDriveImage(std::FILE* file)
{
    std::vector<std::uint8_t> image(ImageHeaderSize);
    if (!ReadAt(file, 0, image.data(), ImageHeaderSize))
        return std::nullopt;
    // From 512 (BodyLength 0) to 66047 (BodyLength 65535), so the subtraction of the 16 header
    // bytes below cannot wrap and the buffer stays small.
    const std::size_t imageLength = InfoOffset(image.data());
    image.resize(imageLength);
    const std::size_t rest = imageLength - ImageHeaderSize;
    // Continues right behind the header, where ReadAt left the stream.
    if (std::fread(image.data() + ImageHeaderSize, 1, rest, file) != rest)
        return std::nullopt;
    return image;
}
