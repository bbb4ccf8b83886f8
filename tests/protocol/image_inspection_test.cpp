// The image inspection: what a file holds and why it does not pass the image check. The
// update's own check (CheckImageCases) and the terminal's "info" both rest on it.
#include "protocol/ImageInspection.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds image files in a temporary folder, some cut short or given a false length, and checks the
// reason InspectImageFile gives for each. The table cases go through two paths, the inspection and
// then OpenImageFile with CheckImageFile, which must accept and refuse the same files. Two single
// tests cover the values read from an accepted image and a path where no file exists.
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
    // 0 is a real cut that leaves an empty file, so only a negative value can mean whole.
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
    // The offset comes from the builder, since a file cut inside its header has none of its own to
    // read.
    EXPECT_EQ(CheckImageFile(file.get(), GetParam().image.InfoOffset()) != 0, inspection.Accepted());
}

// With body length 0 the record starts at 512 and takes 28 bytes, so a 100-byte payload ends at
// 640 and the cut to 639 loses one byte. Body length 0x0180 moves the record to 896, past the cut
// at 600. The stated length 0xFFFFFFF0 plus 540 would wrap to 524 in 32 bits and seem to fit in
// 640 bytes.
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

TEST(ImageInspection, ReportsTheHeaderAndTheRecordAsStored)
{
    TempFolder folder;
    const ImageBuilder image = ImageBuilder().BodyLength(0x0180).Version(0x00030105).Payload(PatternBytes(70));
    const ImageInspection inspection = InspectImageFile(folder.Write("image.dat", image.Bytes()).wstring());
    ASSERT_TRUE(inspection.Accepted());
    EXPECT_EQ(inspection.bodyLength, 0x0180);
    EXPECT_EQ(inspection.infoOffset, 896u);
    // The record is optional, so the test must stop here before the lines below dereference it.
    ASSERT_TRUE(inspection.record);
    EXPECT_EQ(inspection.record->Version, 0x00030105u);
    EXPECT_EQ(inspection.record->LoadAddress, 0x08004000u);
    EXPECT_EQ(inspection.record->ImageLength, 70u);
}

TEST(ImageInspection, AMissingFileCannotBeOpened)
{
    TempFolder folder;
    const ImageInspection inspection = InspectImageFile((folder.Path() / "absent.dat").wstring());
    EXPECT_EQ(inspection.problem, ImageProblem::CannotOpen);
    // Without a file there is no header to compute an offset from, so it stays unset rather than
    // 0.
    EXPECT_FALSE(inspection.infoOffset);
}

}  // namespace
