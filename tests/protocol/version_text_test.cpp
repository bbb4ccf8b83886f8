// The version texts: the confirmation of a chosen image and the status line.
#include "app/VersionText.h"
#include "common/DatImage.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

// One confirmation expected for a version word in a given user language. The bytes stand as they
// do in the image record, lowest first: 0x05, 0x01, 0x03, 0x00 is the word 0x00030105.
struct VersionCase {
    std::array<std::uint8_t, 4> versionBytes;
    const char* language;
    const wchar_t* text;
};

class ConfirmationTexts : public testing::TestWithParam<VersionCase> {};

TEST_P(ConfirmationTexts, SinglePrecisionVersionInUsersLanguage)
{
    // A named object, so the language stays set until the test ends; a temporary would be gone
    // before the text is built.
    const ScopedLanguage language(GetParam().language);
    std::uint8_t record[28] = {};
    // The version word fills the first four bytes of the record; the rest stay zero.
    std::memcpy(record, GetParam().versionBytes.data(), 4);
    EXPECT_EQ(ConfirmationText(DecodeFirmwareInfo(record)), GetParam().text);
}

// Byte 2 chooses the form. With 3 there, the low half 0x0105 is 261 and gives V2.61 Beta3; with 0,
// the whole word 0x01000105 is 16777477 and gives V167774.77. ja_JP expects the English text.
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
        // The language is part of the name because the same word occurs under en_US and zh_CN, and
        // GoogleTest needs unique names.
        return CaseName(info.param.language) + "_" + HexName((v[3] << 24u) | (v[2] << 16u) | (v[1] << 8u) | v[0]);
    });

TEST(RecordVersionTexts, AreTheConfirmationsVersionWithoutTheQuestion)
{
    // Chinese is set so that a prefix left in the text would show up as a mismatch.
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

// 0x0001007B has the low half 123, hence V1.23. All bits set gives a question mark, but 0xFFFF in
// the low half alone is still a number, 655.35.
INSTANTIATE_TEST_SUITE_P(Words, StatusVersionTexts,
                         testing::Values(StatusCase{0x0001007B, L"V1.23"}, StatusCase{258, L"V2.58"},
                                         StatusCase{5, L"V0.05"}, StatusCase{0xFFFFFFFF, L"?"},
                                         StatusCase{0xFFFF0000, L"V0.00"}, StatusCase{0x0000FFFF, L"V655.35"}),
                         [](const auto& info) { return "Word" + HexName(info.param.word); });

}  // namespace
