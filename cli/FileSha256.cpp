/*
 * Hashes a file in blocks of 16384 bytes, so memory does not grow with its size, and gives
 * lower-case hex text.
 */
#include "cli/Sha256.h"

#include "common/DatImage.h"

#include <cstdio>

std::string HexDigest(const Sha256Digest& digest)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // High half first, leading zero kept: 0x0A becomes "0a".
    for (const std::uint8_t byte : digest) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return text;
}

std::optional<std::string> FileSha256(const std::wstring& path)
{
    const ImageFile file = OpenImageFile(path);
    if (!file)
        return std::nullopt;
    CSha256 hash;
    std::array<std::uint8_t, 16384> block{};
    std::size_t read = 0;
    while ((read = std::fread(block.data(), 1, block.size(), file.get())) > 0)
        hash.Update(block.data(), read);
    // fread returns 0 on an error as at the end; unchecked, a partly read file would get a digest.
    if (std::ferror(file.get()) != 0)
        return std::nullopt;
    const auto digest = hash.Finish();
    if (!digest)
        return std::nullopt;
    return HexDigest(*digest);
}
