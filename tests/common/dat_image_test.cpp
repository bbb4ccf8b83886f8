// The ".dat" layout: the record's offset from the header, the record's words, and the image
// inspection (what a file holds and why it does not pass the image check), on which the
// update's own check and the terminal's "info" both rest.
#include "common/DatImage.h"
#include "tests/support/CaseName.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

struct OffsetCase {
    std::uint8_t high, low;
    std::uint32_t infoOffset;
};

class InfoOffsetFromHeader : public testing::TestWithParam<OffsetCase> {};

TEST_P(InfoOffsetFromHeader, BodyLengthIsBigEndianPlus512)
{
    std::array<std::uint8_t, ImageHeaderSize> header{};
    header.fill(0xEE);  // every other header byte is ignored
    // Bytes 12 and 13 carry the body length, the high one first: 0x01 and 0x80 make 0x0180 = 384,
    // and 384 + 512 = 896. Read the other way round they would make 0x8001 and fail that case.
    header[12] = GetParam().high;
    header[13] = GetParam().low;
    EXPECT_EQ(InfoOffset(header.data()), GetParam().infoOffset);
}

// The largest body length needs a sum wider than 16 bits: 65535 + 512 = 66047, which a 16-bit
// result would wrap to 511.
INSTANTIATE_TEST_SUITE_P(Headers, InfoOffsetFromHeader,
                         testing::Values(OffsetCase{0x00, 0x00, 512}, OffsetCase{0x01, 0x80, 896},
                                         OffsetCase{0xFF, 0xFF, 66047}),
                         [](const auto& info) { return "Body" + HexName(info.param.high * 256u + info.param.low); });

TEST(FirmwareInfoRecord, WordsAreStoredLeastSignificantByteFirst)
{
    // The first 16 bytes are four words, each read from its lowest byte up: 05 01 03 00 gives
    // 0x00030105, and 20 00 00 00 gives 32. None of the four reads the same in both byte orders,
    // so a swapped decoder cannot pass.
    const std::uint8_t bytes[28] = {0x05, 0x01, 0x03, 0x00, 0x78, 0x56, 0x34, 0x12, 0x20, 0x00, 0x00, 0x00, 0xEF, 0xBE,
                                    0xAD, 0xDE, 1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12};
    const FirmwareInfo info = DecodeFirmwareInfo(bytes);
    EXPECT_EQ(info.Version, 0x00030105u);
    EXPECT_EQ(BetaNumber(info.Version), 3);
    EXPECT_EQ(info.LoadAddress, 0x12345678u);
    EXPECT_EQ(info.ImageLength, 32u);
    EXPECT_EQ(info.DeviceWord, 0xDEADBEEFu);
    // The four words fill bytes 0 to 15; what follows them is kept in file order, with no
    // swapping.
    EXPECT_EQ(0, std::memcmp(info.DeviceBytes, bytes + 16, sizeof info.DeviceBytes));
}

struct InspectionCase {
    const char* name;
    ImageBuilder image;
    long cutTo;  // bytes of the file kept; -1 keeps it whole
    ImageProblem problem;
};

class InspectedFiles : public testing::TestWithParam<InspectionCase> {
protected:
    TempFolder folder;
};

TEST_P(InspectedFiles, GiveTheReasonTheCheckRefusesThem)
{
    auto bytes = GetParam().image.Bytes();
    // Zero is a real cut that leaves an empty file, so only a negative value skips the resize.
    if (GetParam().cutTo >= 0)
        bytes.resize(static_cast<std::size_t>(GetParam().cutTo));
    const auto path = folder.Write("image.dat", bytes);
    const ImageInspection inspection = InspectImageFile(path.wstring());
    EXPECT_EQ(inspection.problem, GetParam().problem);
    EXPECT_EQ(inspection.fileSize, bytes.size());
    EXPECT_EQ(inspection.Accepted(), GetParam().problem == ImageProblem::None);

    // The update's check agrees on every file.
    const ImageFile file = OpenImageFile(path.wstring());
    ASSERT_TRUE(file);
    // The offset comes from the builder and not from the inspection, since a file cut to 0 or 15
    // bytes has no whole header to take it from. The check returns a number and the inspection a
    // reason, so only passed or refused is compared.
    EXPECT_EQ(CheckImageFile(file.get(), GetParam().image.InfoOffset()) != 0, inspection.Accepted());
}

// With no body length set the record lies at 512 and takes 28 bytes, so 512 + 27 cuts off its last
// byte and 512 + 28 + 99 loses the last of 100 payload bytes. Body length 0x0180 moves the record
// to 896, so a file of 600 bytes has its header but ends before the record. The stated length
// 0xFFFFFFF0 aims at the sum: 540 + 0xFFFFFFF0 wraps to 524 in 32 bits, less than the 640 bytes of
// the file, and would let it pass.
const InspectionCase InspectionCases[] = {
    {"Whole", ImageBuilder().Payload(PatternBytes(100)), -1, ImageProblem::None},
    {"TrailerAfterThePayload", ImageBuilder().BodyLength(0x0180).Payload(PatternBytes(100)).Trailer(PatternBytes(9)),
     -1, ImageProblem::None},
    {"Empty", ImageBuilder().Payload(PatternBytes(100)), 0, ImageProblem::Empty},
    {"EndsInsideTheHeader", ImageBuilder().Payload(PatternBytes(100)), 15, ImageProblem::HeaderCutShort},
    {"EndsBeforeTheRecord", ImageBuilder().BodyLength(0x0180).Payload(PatternBytes(100)), 600,
     ImageProblem::RecordOutsideFile},
    {"EndsInsideTheRecord", ImageBuilder().Payload(PatternBytes(100)), 512 + 27, ImageProblem::RecordOutsideFile},
    {"ImageLengthZero", ImageBuilder().StatedLength(0).Trailer(PatternBytes(64)), -1, ImageProblem::NoPayload},
    {"OnePayloadByteShort", ImageBuilder().Payload(PatternBytes(100)), 512 + 28 + 99, ImageProblem::PayloadCutShort},
    {"LengthThatWrapsAround", ImageBuilder().Payload(PatternBytes(100)).StatedLength(0xFFFFFFF0), -1,
     ImageProblem::PayloadCutShort},
};

INSTANTIATE_TEST_SUITE_P(Files, InspectedFiles, testing::ValuesIn(InspectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The check at the start of a stream reads the record where the selection found it and needs
// the whole nonzero payload behind it.
struct CheckCase {
    const char* name;
    ImageBuilder image;
    long cutTo;  // bytes of the file kept; -1 keeps it whole
    // The payload length when the check passes, 0 when it refuses the file.
    std::uint32_t result;
};

class StreamCheck : public testing::TestWithParam<CheckCase> {
protected:
    TempFolder folder;
};

TEST_P(StreamCheck, NeedsTheWholePayloadBehindTheRecord)
{
    auto bytes = GetParam().image.Bytes();
    if (GetParam().cutTo >= 0)
        bytes.resize(static_cast<std::size_t>(GetParam().cutTo));
    const ImageFile file = OpenImageFile(folder.Write("check.dat", bytes).wstring());
    ASSERT_TRUE(file);
    // Starts as a problem, so an accepted file passes the test only if the check itself writes
    // None here.
    ImageProblem problem = ImageProblem::CannotOpen;
    EXPECT_EQ(CheckImageFile(file.get(), GetParam().image.InfoOffset(), &problem), GetParam().result);
    EXPECT_EQ(problem == ImageProblem::None, GetParam().result != 0);
}

// The zero-length case has 64 bytes behind the record, so its refusal comes from the stated length
// and not from a lack of data.
const CheckCase CheckCases[] = {
    {"ExactSizePasses", ImageBuilder().Payload(PatternBytes(100)), -1, 100},
    {"BodyLengthMovesTheRecord", ImageBuilder().BodyLength(0x0180).Payload(PatternBytes(100)), -1, 100},
    {"BytesAfterThePayloadPass", ImageBuilder().Payload(PatternBytes(100)).Trailer(PatternBytes(7)), -1, 100},
    {"ImageLengthZero", ImageBuilder().StatedLength(0).Trailer(PatternBytes(64)), -1, 0},
    {"ShorterThanImageLengthPlusRecord", ImageBuilder().Payload(PatternBytes(100)).StatedLength(1000), -1, 0},
    {"WrapAround", ImageBuilder().Payload(PatternBytes(100)).StatedLength(0xFFFFFFF0), -1, 0},
    {"EndsInsideTheRecord", ImageBuilder().Payload(PatternBytes(100)), 512 + 20, 0},
    {"EmptyFile", ImageBuilder().Payload(PatternBytes(100)), 0, 0},
    // Record and some payload are there, the rest is missing: the file must not pass.
    {"TruncatedPayload", ImageBuilder().Payload(PatternBytes(100)), 512 + 28 + 50, 0},
    {"OneByteShort", ImageBuilder().Payload(PatternBytes(100)), 512 + 28 + 99, 0},
};

INSTANTIATE_TEST_SUITE_P(Files, StreamCheck, testing::ValuesIn(CheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageInspection, ReportsTheHeaderAndTheRecordAsStored)
{
    TempFolder folder;
    const ImageBuilder image = ImageBuilder().BodyLength(0x0180).Version(0x00030105).Payload(PatternBytes(70));
    const ImageInspection inspection = InspectImageFile(folder.Write("image.dat", image.Bytes()).wstring());
    ASSERT_TRUE(inspection.Accepted());
    EXPECT_EQ(inspection.bodyLength, 0x0180);
    EXPECT_EQ(inspection.infoOffset, 896u);
    ASSERT_TRUE(inspection.record);
    EXPECT_EQ(inspection.record->Version, 0x00030105u);
    // The test sets no load address, so this is the one ImageBuilder fills in by itself.
    EXPECT_EQ(inspection.record->LoadAddress, 0x08004000u);
    EXPECT_EQ(inspection.record->ImageLength, 70u);
}

TEST(ImageInspection, AMissingFileCannotBeOpened)
{
    TempFolder folder;
    // Nothing writes absent.dat, so opening fails before a header can be read, and no record
    // offset may be reported.
    const ImageInspection inspection = InspectImageFile((folder.Path() / "absent.dat").wstring());
    EXPECT_EQ(inspection.problem, ImageProblem::CannotOpen);
    EXPECT_FALSE(inspection.infoOffset);
}

}  // namespace
