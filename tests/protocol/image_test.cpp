// The image layout, the version texts and the path conversion.
#include "protocol/FirmwareImage.h"
#include "protocol/VersionText.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

// Checks how stored bytes become offsets, numbers and texts, mostly through tables of inputs and
// expected results. The header yields the record's offset, and DecodeFirmwareInfo turns the record
// into the words from which the version texts are made. The record's version and the status line's
// version follow different rules for the upper half of the word, so each has its own table. The
// last tests cover the conversion of wide paths to UTF-8 and its size limit.
struct OffsetCase {
    std::uint8_t high, low;
    std::uint32_t infoOffset;
};

class InfoOffsetFromHeader : public testing::TestWithParam<OffsetCase> {};

TEST_P(InfoOffsetFromHeader, BodyLengthIsBigEndianPlus512)
{
    std::array<std::uint8_t, ImageHeaderSize> header{};
    header.fill(0xEE);  // every other header byte is ignored
    header[12] = GetParam().high;
    header[13] = GetParam().low;
    EXPECT_EQ(InfoOffset(header.data()), GetParam().infoOffset);
}

// 0x01 and 0x80 give 384 + 512 = 896. The largest body length gives 65535 + 512 = 66047, which no
// longer fits in 16 bits, so the sum needs a wider type.
INSTANTIATE_TEST_SUITE_P(Headers, InfoOffsetFromHeader,
                         testing::Values(OffsetCase{0x00, 0x00, 512}, OffsetCase{0x01, 0x80, 896},
                                         OffsetCase{0xFF, 0xFF, 66047}),
                         [](const auto& info) { return "Body" + HexName(info.param.high * 256u + info.param.low); });

TEST(FirmwareInfoRecord, WordsAreStoredLeastSignificantByteFirst)
{
    // Four 4-byte words come first, then the device bytes from offset 16, which are compared in
    // stored order because they are not a number.
    const std::uint8_t bytes[28] = {0x05, 0x01, 0x03, 0x00, 0x78, 0x56, 0x34, 0x12, 0x20, 0x00, 0x00, 0x00, 0xEF, 0xBE,
                                    0xAD, 0xDE, 1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12};
    const FirmwareInfo info = DecodeFirmwareInfo(bytes);
    EXPECT_EQ(info.Version, 0x00030105u);
    EXPECT_EQ(BetaNumber(info.Version), 3);
    EXPECT_EQ(info.LoadAddress, 0x12345678u);
    EXPECT_EQ(info.ImageLength, 32u);
    EXPECT_EQ(info.DeviceWord, 0xDEADBEEFu);
    EXPECT_EQ(0, std::memcmp(info.DeviceBytes, bytes + 16, sizeof info.DeviceBytes));
}

// The version bytes stand in stored order, least significant first: 05 01 03 00 is the word
// 0x00030105.
struct VersionCase {
    std::array<std::uint8_t, 4> versionBytes;
    const char* language;
    const wchar_t* text;
};

class ConfirmationTexts : public testing::TestWithParam<VersionCase> {};

TEST_P(ConfirmationTexts, SinglePrecisionVersionInUsersLanguage)
{
    // The guard needs a name: a temporary would end with this statement, before the text is made.
    const ScopedLanguage language(GetParam().language);
    std::uint8_t record[28] = {};
    std::memcpy(record, GetParam().versionBytes.data(), 4);
    EXPECT_EQ(ConfirmationText(DecodeFirmwareInfo(record)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ConfirmationTexts,
    testing::Values(VersionCase{{0x64, 0x00, 0x00, 0x00}, "en_US", L"Update firmware version: V1.00"},
                    VersionCase{{0x64, 0x00, 0x00, 0x00}, "zh_CN", L"升级固件版本: V1.00"},
                    VersionCase{{0x05, 0x01, 0x03, 0x00}, "en_US", L"Update firmware version: V2.61  Beta3"},
                    VersionCase{{0x05, 0x01, 0x03, 0x00}, "zh_CN", L"升级固件版本: V2.61  Beta3"},
                    // A release shows the whole word, byte 3 included; the beta form drops it.
                    VersionCase{{0x05, 0x01, 0x00, 0x01}, "en_US", L"Update firmware version: V167774.77"},
                    VersionCase{{0x05, 0x01, 0xFF, 0x01}, "en_US", L"Update firmware version: V2.61  Beta255"},
                    // 16777217 has no single-precision form; it becomes 16777216.
                    VersionCase{{0x01, 0x00, 0x00, 0x01}, "en_US", L"Update firmware version: V167772.16"},
                    VersionCase{{0x00, 0x00, 0x00, 0x00}, "ja_JP", L"Update firmware version: V0.00"}),
    [](const auto& info) {
        const auto& v = info.param.versionBytes;
        // The name joins language and word because the same word occurs under two languages, and
        // test names must differ.
        return CaseName(info.param.language) + "_" + HexName((v[3] << 24u) | (v[2] << 16u) | (v[1] << 8u) | v[0]);
    });

TEST(RecordVersionTexts, AreTheConfirmationsVersionWithoutTheQuestion)
{
    const ScopedLanguage language("zh_CN");
    FirmwareInfo info;
    info.Version = 205;
    EXPECT_EQ(RecordVersionText(info), L"V2.05");
    info.Version = 0x00030105;
    EXPECT_EQ(RecordVersionText(info), L"V2.61  Beta3");
    info.Version = 0x01000001;  // the whole word, in single precision
    EXPECT_EQ(RecordVersionText(info), L"V167772.16");
}

struct StatusCase {
    std::uint32_t word;
    const wchar_t* text;
};

class StatusVersionTexts : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusVersionTexts, LowHalfInHundredths)
{
    EXPECT_EQ(StatusVersionText(GetParam().word), GetParam().text);
}

// 0x0001007B keeps 0x007B = 123 and shows V1.23, with no beta form for the upper half. Only the
// full word 0xFFFFFFFF gives the question mark: 0xFFFF0000 and 0x0000FFFF, each with one half set,
// still show numbers.
INSTANTIATE_TEST_SUITE_P(Words, StatusVersionTexts,
                         testing::Values(StatusCase{0x0001007B, L"V1.23"}, StatusCase{258, L"V2.58"},
                                         StatusCase{5, L"V0.05"}, StatusCase{0xFFFFFFFF, L"?"},
                                         StatusCase{0xFFFF0000, L"V0.00"}, StatusCase{0x0000FFFF, L"V655.35"}),
                         [](const auto& info) { return "Word" + HexName(info.param.word); });

TEST(ToAnsiPath, EncodesTheWholePathAsUtf8)
{
    const char* ascii = ToAnsiPath(L"/tmp/image.dat");
    ASSERT_NE(ascii, nullptr);
    EXPECT_STREQ(ascii, "/tmp/image.dat");
    // The two Chinese characters take three bytes each and U+1F600 takes four.
    const char* chinese = ToAnsiPath(L"/tmp/固件\U0001F600.dat");
    ASSERT_NE(chinese, nullptr);
    EXPECT_STREQ(chinese, "/tmp/\xE5\x9B\xBA\xE4\xBB\xB6\xF0\x9F\x98\x80.dat");
}

TEST(ToAnsiPath, RefusesWhatDoesNotFitOrIsNoText)
{
    // 1023 bytes and the terminator fill the buffer exactly; one byte more does not fit.
    EXPECT_NE(ToAnsiPath(std::wstring(1023, L'a')), nullptr);
    EXPECT_EQ(ToAnsiPath(std::wstring(1024, L'a')), nullptr);
    // The limit counts encoded bytes, not characters: 341 characters of three bytes make 1023.
    EXPECT_NE(ToAnsiPath(std::wstring(341, L'件')), nullptr);  // 1023 bytes
    EXPECT_EQ(ToAnsiPath(std::wstring(342, L'件')), nullptr);  // 1026 bytes, never cut
    // The explicit length 12 keeps the zero inside the string. As a C string the path would end
    // there and name /tmp/a instead.
    EXPECT_EQ(ToAnsiPath(std::wstring(L"/tmp/a\0b.dat", 12)), nullptr);
    // A lone surrogate is not a character and has no valid UTF-8 form.
    EXPECT_EQ(ToAnsiPath(std::wstring(1, static_cast<wchar_t>(0xD800))), nullptr);
}

}  // namespace
