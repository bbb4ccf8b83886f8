/*
 * Builds image files, moves bytes to and from disk, and turns recorded message boxes into
 * comparable values. Failed writes and path conversions are reported as test failures without
 * ending the test.
 */
#include "tests/drivecopy/TestFiles.h"

#include "common/Texts.h"
#include "common/WidePath.h"
#include "tests/support/ImageBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

std::vector<std::uint8_t> ImageFileBytes(std::uint16_t bodyLength, std::size_t totalLength)
{
    // With bodyLength 1000 the payload starts at 1540. A totalLength of 2000 leaves 460 payload
    // bytes, while 1200 leaves none and the resize below cuts the image short.
    const std::size_t recordEnd = bodyLength + 512u + 28u;
    const std::size_t payload = totalLength > recordEnd ? totalLength - recordEnd : 0;
    std::vector<std::uint8_t> bytes = ImageBuilder().BodyLength(bodyLength).Payload(PatternBytes(payload, 7)).Bytes();
    bytes.resize(totalLength);
    return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out write errors that buffering would hide until the stream closes.
    if (!file.flush())
        ADD_FAILURE() << "cannot write " << path;
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::wstring Wide(const std::filesystem::path& path)
{
    const auto wide = WideFromPath(path);
    if (!wide)
        ADD_FAILURE() << "path is not UTF-8: " << path;
    return wide.value_or(std::wstring());
}

std::vector<ShownMessage> MessagesShown(const ScriptedUser& user)
{
    std::vector<ShownMessage> messages;
    // For a message box, the recorded detail is the caption.
    for (const UiCall& call : user.CallsOf(UiCall::MessageBox))
        messages.push_back({call.text, call.detail});
    return messages;
}

ShownMessage ResultMessage(int text)
{
    return {LoadText(text), LoadText(TextAppName)};
}
