// Finding the device's drive: the size rule and the search order.
#include "drivecopy/DeviceDrive.h"
#include "tests/drivecopy/TestFiles.h"
#include "tests/support/CaseName.h"
#include "tests/support/ImageBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

// The shift is done on a 64-bit one, so 4 * GiB is 2^32 and does not overflow an int. Adding
// 106496 to that gives a size whose low 32 bits equal the device's, which code that cut sizes to
// 32 bits would accept.
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

struct SizeCase {
    std::uint64_t totalBytes;
    bool qualifies;
};

class DriveSizeRule : public testing::TestWithParam<SizeCase> {};

// The rule works in whole KiB: 106496 is 104 * 1024, and 107519 still divides down to 104 with
// 1023 left over. One byte less than the range gives 103 and one byte more, 107520, gives 105, so
// both edges are tested from each side.
TEST_P(DriveSizeRule, QualifiesOnlyWhenRoundedDownTo1024ItIs104KiB)
{
    EXPECT_EQ(IsDeviceDriveSize(GetParam().totalBytes), GetParam().qualifies) << GetParam().totalBytes;
}

INSTANTIATE_TEST_SUITE_P(Sizes, DriveSizeRule,
                         testing::Values(SizeCase{106496, true}, SizeCase{107008, true}, SizeCase{107519, true},
                                         SizeCase{105984, false}, SizeCase{106495, false}, SizeCase{107520, false},
                                         SizeCase{4 * GiB + 106496, false}, SizeCase{0, false},
                                         SizeCase{UINT64_MAX, false}),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param.totalBytes); });

struct ProductCase {
    std::uint64_t blocks;
    std::uint64_t blockSize;
    std::uint64_t expected;
};

class TotalBytesProduct : public testing::TestWithParam<ProductCase> {};

// 26 blocks of 4096 give 106496 exactly. 2^32 * 2^32 is 2^64, which would wrap to 0. UINT64_MAX *
// 1 fits without overflow, so there the maximum is the true product and not the saturated one.
TEST_P(TotalBytesProduct, MultipliesOrSaturatesInsteadOfWrapping)
{
    EXPECT_EQ(TotalBytes(GetParam().blocks, GetParam().blockSize), GetParam().expected);
}

// A wrapped product of 2^64 + 106496 would pass for the device; saturating never does.
INSTANTIATE_TEST_SUITE_P(Products, TotalBytesProduct,
                         testing::Values(ProductCase{26, 4096, 106496}, ProductCase{0, 4096, 0},
                                         ProductCase{4 * GiB, 4 * GiB, UINT64_MAX},
                                         ProductCase{(std::uint64_t{1} << 52) + 26, 4096, UINT64_MAX},
                                         ProductCase{UINT64_MAX, 1, UINT64_MAX}),
                         [](const auto& info) {
                             return HexName(info.param.blocks) + "_blocks_of_" + std::to_string(info.param.blockSize);
                         });

struct SearchCase {
    const char* name;
    std::vector<std::pair<wchar_t, std::uint64_t>> sizedDrives;  // every other letter reports 0
    std::wstring expected;
    // Counted from A up to and including the drive found: E is the fifth letter, so 5. A search
    // that finds nothing has to go through all 26.
    std::size_t drivesAsked;
};

class DeviceDriveSearch : public testing::TestWithParam<SearchCase> {};

// The Windows form of the drive list: letters A to Z named "%c:".
FakeVolumeList LetterDrives(const std::vector<std::pair<wchar_t, std::uint64_t>>& sized)
{
    std::vector<std::pair<std::wstring, std::uint64_t>> drives;
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        // A letter without an entry in the case is still listed, with size 0, so the search has to
        // ask it and reject it instead of never seeing it.
        const auto found = std::find_if(sized.begin(), sized.end(), [&](const auto& d) { return d.first == letter; });
        drives.emplace_back(std::wstring{letter, L':'}, found == sized.end() ? 0 : found->second);
    }
    return FakeVolumeList(std::move(drives));
}

TEST_P(DeviceDriveSearch, TakesTheFirstQualifyingDriveAndAsksEachOnce)
{
    const FakeVolumeList volumes = LetterDrives(GetParam().sizedDrives);

    EXPECT_EQ(FindDeviceDrive(volumes), GetParam().expected);

    // Rebuilds the expected questions as A:, B: and so on. Comparing the whole list checks three
    // things at once: the order, that no letter is asked twice, and that the search stops at the
    // first hit.
    std::vector<std::wstring> expectedAsked;
    for (std::size_t i = 0; i < GetParam().drivesAsked; ++i)
        expectedAsked.push_back(std::wstring{static_cast<wchar_t>(L'A' + i), L':'});
    EXPECT_EQ(volumes.Asked(), expectedAsked);
}

// In EAndG both drives qualify, and the 5 shows that G is not even asked. NearMisses holds half a
// KiB too little, one KiB too much and a size that matches in its low 32 bits; the answer is then
// the empty string.
INSTANTIATE_TEST_SUITE_P(
    Letters, DeviceDriveSearch,
    testing::Values(SearchCase{"OnlyE", {{L'C', 250 * GiB}, {L'E', 106496}}, L"E:", 5},
                    SearchCase{"EAndG", {{L'E', 107008}, {L'G', 106496}}, L"E:", 5},
                    SearchCase{"OnlyAtLastPlace", {{L'C', 105984}, {L'Z', 106496}}, L"Z:", 26},
                    SearchCase{"NearMisses", {{L'C', 105984}, {L'D', 107520}, {L'E', 4 * GiB + 106496}}, L"", 26},
                    SearchCase{"NoDrives", {}, L"", 26}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
