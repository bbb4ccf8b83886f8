#pragma once
// The frames the host sends to the receiver, and the builders that hand them to the report
// channel. A frame is: 0x00, frame code, 16-bit length of the rest (LSB first), the rest.
#include <cstdint>

class CHid;
struct FirmwareInfo;

// The one transport in use: the HID report channel.
constexpr std::uint8_t TransportCode = 0x97;

// Frame codes.
constexpr std::uint8_t DataFrame = 0x16;

// Commands of a command frame (0x00, command, 0x01, 0x00, argument).
constexpr std::uint8_t UpdateRequest = 0x1A;
constexpr std::uint8_t PollCommand = 0x1D;

// Subcommands of a data frame.
constexpr std::uint8_t SubcommandImageData = 0;
constexpr std::uint8_t SubcommandFirmwareInfo = 1;
constexpr std::uint8_t SubcommandUpdateFinished = 2;
constexpr std::uint8_t SubcommandVersionQuery = 4;

// Size of FrameBuffer: the length byte and up to 63 frame bytes, one output report's payload.
constexpr int FrameBufferSize = 64;
// Frame bytes one 64-byte report carries: the report id and the length byte take two.
constexpr int MaxReportFrameLength = 62;
// Largest piece of a split image-data frame: a 32-byte chunk's whole frame.
constexpr int MaxPieceLength = 39;
// Frames are assembled in a private area of this size; it bounds the data of one frame.
constexpr int FrameAreaSize = 1024;
constexpr int MaxDataLength = FrameAreaSize - 7;

// The process-wide buffer that carries a frame (or a piece of one) to WriteHid: byte 0 the
// number N of bytes that follow, bytes 1..N the frame bytes. Filled and written under one
// guard, so two threads never mix their frames.
extern std::uint8_t FrameBuffer[FrameBufferSize];

// Sends a command frame. The result of WriteHid: nonzero when the report was written; 0 when
// not, and 0 without sending anything for a transport other than TransportCode.
int SendCommand(CHid& hid, std::uint8_t transport, std::uint8_t command, std::uint8_t argument);

// Sends a data frame carrying length bytes (none when length <= 0). Image data (subcommand 0)
// goes out in consecutive pieces of at most 39 bytes, stopping at the first failed write; other
// subcommands travel in one report. Nonzero when every piece was written. Sends nothing and
// gives 0 for a transport other than TransportCode, for more than MaxDataLength data bytes,
// and for an unsplit frame longer than one report: such a frame would reach the receiver cut.
int SendDataFrame(CHid& hid, std::uint8_t transport, std::uint8_t subcommand, const std::uint8_t* data, int length);

// SendDataFrame with subcommand 0: one chunk of the image payload.
int SendData(CHid& hid, std::uint8_t transport, const std::uint8_t* data, int length);

// Sends the firmware information frame: the record's four words most significant byte first,
// its twelve device bytes as they are. Takes the record by value; the caller's copy is kept.
int SendFirmwareInfo(CHid& hid, std::uint8_t transport, FirmwareInfo info);

// Rewrites the 32-bit value at word, in place, most significant byte first.
void PutBigEndian32(std::uint8_t* word);
