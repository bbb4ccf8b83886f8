#include "DriveImage.h"

#include <fstream>

std::size_t DriveImageLength(const std::uint8_t* header)
{
    const std::size_t bodyLength = (std::size_t{header[12]} << 8) | header[13];
    return bodyLength + 512;
}

std::optional<std::vector<std::uint8_t>> ReadDriveImage(const std::filesystem::path& imageFile)
{
    std::ifstream file(imageFile, std::ios::binary);
    std::vector<std::uint8_t> image(ImageHeaderLength);
    if (!file.read(reinterpret_cast<char*>(image.data()), ImageHeaderLength))
        return std::nullopt;

    const std::size_t imageLength = DriveImageLength(image.data());
    image.resize(imageLength);
    const auto rest = static_cast<std::streamsize>(imageLength - ImageHeaderLength);
    if (!file.read(reinterpret_cast<char*>(image.data() + ImageHeaderLength), rest))
        return std::nullopt;
    return image;
}
