/*
 * Reads the header first, takes the image's length from it, then grows the same buffer and reads
 * exactly the remaining bytes; a short read at either step yields nothing.
 */
#include "drivecopy/DriveImage.h"

#include "common/DatLayout.h"
#include "common/RegularFile.h"

#include <cstdio>

std::optional<std::vector<std::uint8_t>> ReadDriveImage(const std::filesystem::path& imageFile)
{
    // Only a regular file: a FIFO or device node would block the drive-copy worker.
    const UniqueFile file = OpenRegularFile(imageFile);
    std::vector<std::uint8_t> image(ImageHeaderSize);
    if (!file || std::fread(image.data(), 1, ImageHeaderSize, file.get()) != ImageHeaderSize)
        return std::nullopt;

    const std::size_t imageLength = InfoOffset(image.data());
    image.resize(imageLength);
    // Unsigned, so InfoOffset must not be below ImageHeaderSize or this wraps.
    const std::size_t rest = imageLength - ImageHeaderSize;
    if (std::fread(image.data() + ImageHeaderSize, 1, rest, file.get()) != rest)
        return std::nullopt;
    return image;
}
