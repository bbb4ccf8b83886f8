#include "drivecopy/DriveImage.h"

#include "common/DatLayout.h"

#include <fstream>

std::optional<std::vector<std::uint8_t>> ReadDriveImage(const std::filesystem::path& imageFile)
{
    std::ifstream file(imageFile, std::ios::binary);
    std::vector<std::uint8_t> image(ImageHeaderSize);
    if (!file.read(reinterpret_cast<char*>(image.data()), ImageHeaderSize))
        return std::nullopt;

    const std::size_t imageLength = InfoOffset(image.data());
    image.resize(imageLength);
    const auto rest = static_cast<std::streamsize>(imageLength - ImageHeaderSize);
    if (!file.read(reinterpret_cast<char*>(image.data() + ImageHeaderSize), rest))
        return std::nullopt;
    return image;
}
