#pragma once
// The ".dat" image file: a 16-byte header whose bytes 12-13 hold BodyLength (most significant
// byte first), the drive-copy image up to InfoOffset = BodyLength + 512, the 28-byte
// FirmwareInfo record there, and the payload streamed to the receiver right behind it.
#include "common/DatLayout.h"
#include "common/FileCloser.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// The image's description record. The file stores the four words least significant byte
// first; the fields hold their values.
struct FirmwareInfo {
    std::uint32_t Version = 0;  // byte 2 is the beta number
    std::uint32_t LoadAddress = 0;  // passed on to the receiver
    std::uint32_t ImageLength = 0;  // payload bytes behind the record
    std::uint32_t DeviceWord = 0;  // passed on to the receiver
    std::uint8_t DeviceBytes[12] = {};
};
static_assert(sizeof(FirmwareInfo) == 28, "the record is sent and compared as 28 bytes");

constexpr std::size_t FirmwareInfoSize = sizeof(FirmwareInfo);

// The record from its 28 file bytes.
FirmwareInfo DecodeFirmwareInfo(const std::uint8_t* bytes);

// The beta number of a version word (its bits 16 to 23); 0 for a release.
std::uint8_t BetaNumber(std::uint32_t version);

// Size of the buffer ToAnsiPath fills, terminator included.
constexpr std::size_t AnsiPathBufferSize = 1024;

// The path in the multibyte form the file system takes (UTF-8, as the file chooser encodes
// names), zero-terminated in a 1024-byte buffer of the calling thread; valid until the
// thread's next call. nullptr when the path cannot be converted or does not fit: callers
// treat that as a file that cannot be opened, never open a shortened path.
const char* ToAnsiPath(const std::wstring& path);

using ImageFile = UniqueFile;

// Opens the image for reading ("rb") by its whole name in the system's own form (no ANSI
// buffer, so no length or code-page limit); empty when it cannot be opened.
ImageFile OpenImageFile(const std::wstring& path);

// Reads the header and the record of an open image. False, with nothing written, when the
// file is too short for either.
bool ReadImageRecord(std::FILE* file, std::uint32_t& infoOffset, FirmwareInfo& info);

// The image check on an open image whose record sits at infoOffset: the record's ImageLength
// when the file holds the whole record and the whole nonzero payload behind it, else 0.
std::uint32_t CheckImageFile(std::FILE* file, std::uint32_t infoOffset);
