#pragma once
// The receiver's reply frames, as the dispatcher reads them: byte 0 always 0x00, byte 1 the
// reply code, byte 4 the status code (or the command reported done), bytes 7-10 the version
// word, least significant byte first.
#include <cstdint>

// Reply codes.
constexpr std::uint8_t ImageRequest = 0x19;
constexpr std::uint8_t StatusReply = 0x16;
constexpr std::uint8_t CommandReply = 0x14;

// Status codes of a StatusReply.
constexpr std::uint8_t StatusReady = 0x14;
constexpr std::uint8_t StatusFailed = 0x15;
constexpr std::uint8_t StatusAborted = 0x18;
constexpr std::uint8_t StatusVersion = 0x04;

// The command whose CommandReply ends an update successfully.
constexpr std::uint8_t CommandReplyUpdateDone = 50;

// Offsets within a reply frame.
constexpr int ReplyCodeOffset = 1;
constexpr int StatusOffset = 4;
constexpr int VersionWordOffset = 7;
// Bytes of a reply frame the dispatcher may read.
constexpr int ReplyFrameMinimum = VersionWordOffset + 4;
