/*
 * Decides whether bytes read as text by walking them from the front: single text bytes are stepped
 * over one at a time, longer UTF-8 characters as a whole, and the first byte that fits neither
 * ends the walk with false. The file variant reads a short sample and puts it through the same
 * walk.
 */
#include "cli/PlainText.h"

#include "common/DatImage.h"

#include <vector>

namespace {

constexpr std::size_t Sample = 512;

bool IsTextByte(std::uint8_t byte)
{
    return (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f';
}

// The length of the UTF-8 character that starts with lead (0 for a byte that starts none).
std::size_t Utf8Length(std::uint8_t lead)
{
    // 0xC0 and 0xC1 could only begin overlong encodings, so two-byte leads start at 0xC2.
    if ((lead & 0xE0) == 0xC0 && lead >= 0xC2)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

}  // namespace

bool LooksLikeText(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return false;
    for (std::size_t i = 0; i < bytes.size();) {
        if (IsTextByte(bytes[i])) {
            ++i;
            continue;
        }
        const std::size_t length = Utf8Length(bytes[i]);
        if (length == 0)
            return false;
        // The bound on i + k lets a character be cut off by the sample's end: with 0xE2 0x82 as
        // the last two bytes, only 0x82 is checked and the text still passes.
        for (std::size_t k = 1; k < length && i + k < bytes.size(); ++k)
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

bool FileLooksLikeText(const std::wstring& path)
{
    const ImageFile file = OpenImageFile(path);
    if (!file)
        return false;
    std::vector<std::uint8_t> start(Sample);
    // Shrinks the buffer to what was read; the zero bytes left over would otherwise make a short
    // text file fail. An empty file leaves an empty span, which is no text.
    start.resize(std::fread(start.data(), 1, start.size(), file.get()));
    return LooksLikeText(start);
}
