#include "protocol/Frames.h"

#include "common/DatImage.h"
#include "device/Hid.h"

#include <algorithm>
#include <cstring>
#include <mutex>

std::uint8_t FrameBuffer[FrameBufferSize];

namespace {

// Guards FrameBuffer and the assembly area: a frame is built, cut and written as one step, so
// a poll from one worker never lands between the pieces of another worker's data frame.
std::mutex frameMutex;

// Where frames are assembled before they are cut into reports.
std::uint8_t frameArea[FrameAreaSize];

void PutHeader(std::uint8_t code, int bytesAfterHeader)
{
    frameArea[0] = 0x00;
    frameArea[1] = code;
    frameArea[2] = static_cast<std::uint8_t>(bytesAfterHeader & 0xFF);
    frameArea[3] = static_cast<std::uint8_t>(bytesAfterHeader >> 8);
}

// Sends frameArea[offset .. offset + length) in one report. Caller holds frameMutex.
int WritePiece(CHid& hid, int offset, int length)
{
    FrameBuffer[0] = static_cast<std::uint8_t>(length);
    std::memcpy(FrameBuffer + 1, frameArea + offset, static_cast<std::size_t>(length));
    return hid.WriteHid(FrameBuffer, static_cast<std::uint8_t>(length + 1));
}

// A command frame and a data frame without data share one layout.
constexpr int ShortFrameLength = 5;

void BuildShortFrame(std::uint8_t code, std::uint8_t argument)
{
    PutHeader(code, 1);
    frameArea[4] = argument;
}

}  // namespace

int SendCommand(CHid& hid, std::uint8_t transport, std::uint8_t command, std::uint8_t argument)
{
    if (transport != TransportCode)
        return 0;
    std::lock_guard lock(frameMutex);
    BuildShortFrame(command, argument);
    return WritePiece(hid, 0, ShortFrameLength);
}

int SendDataFrame(CHid& hid, std::uint8_t transport, std::uint8_t subcommand, const std::uint8_t* data, int length)
{
    if (transport != TransportCode || length > MaxDataLength)
        return 0;
    const bool hasData = length > 0 && data != nullptr;
    const int frameLength = hasData ? length + 7 : ShortFrameLength;
    const bool split = subcommand == SubcommandImageData;
    if (!split && frameLength > MaxReportFrameLength)
        return 0;

    std::lock_guard lock(frameMutex);
    if (hasData) {
        PutHeader(DataFrame, length + 3);
        frameArea[4] = subcommand;
        frameArea[5] = static_cast<std::uint8_t>(length & 0xFF);
        frameArea[6] = static_cast<std::uint8_t>(length >> 8);
        std::memcpy(frameArea + 7, data, static_cast<std::size_t>(length));
    } else {
        BuildShortFrame(DataFrame, subcommand);
    }

    const int pieceLimit = split ? MaxPieceLength : frameLength;
    for (int offset = 0; offset < frameLength; offset += pieceLimit) {
        if (!WritePiece(hid, offset, std::min(pieceLimit, frameLength - offset)))
            return 0;  // the rest would be a frame with a hole in it
    }
    return 1;
}

int SendData(CHid& hid, std::uint8_t transport, const std::uint8_t* data, int length)
{
    return SendDataFrame(hid, transport, SubcommandImageData, data, length);
}

int SendFirmwareInfo(CHid& hid, std::uint8_t transport, FirmwareInfo info)
{
    std::uint8_t body[FirmwareInfoSize];
    std::memcpy(body, &info, sizeof body);
    for (int word = 0; word < 4; ++word)
        PutBigEndian32(body + 4 * word);
    return SendDataFrame(hid, transport, SubcommandFirmwareInfo, body, sizeof body);
}

void PutBigEndian32(std::uint8_t* word)
{
    std::uint32_t value;
    std::memcpy(&value, word, sizeof value);
    word[0] = static_cast<std::uint8_t>(value >> 24);
    word[1] = static_cast<std::uint8_t>(value >> 16);
    word[2] = static_cast<std::uint8_t>(value >> 8);
    word[3] = static_cast<std::uint8_t>(value);
}
