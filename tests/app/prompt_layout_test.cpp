// Where the prompt goes: beside the main window's corner, or beside the corner the window
// would have if centred, when the window's left or top is 0.
#include "app/PromptLayout.h"

#include <gtest/gtest.h>

namespace {

struct PositionCase {
    const char* name;
    int left, top, width, height;
    PixelPoint expected;
};

class PromptPlacement : public testing::TestWithParam<PositionCase> {};

TEST_P(PromptPlacement, FollowsTheMainWindowOrTheCentredPosition)
{
    const PositionCase& c = GetParam();
    EXPECT_EQ(PromptPosition(c.left, c.top, c.width, c.height, 1920, 1080), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    OnA1920By1080Screen, PromptPlacement,
    testing::Values(PositionCase{"WindowAt100And200", 100, 200, 377, 243, {160, 325}},
                    PositionCase{"LeftZeroIsCentredWhateverTheTop", 0, 300, 400, 300, {820, 515}},
                    PositionCase{"BothZero", 0, 0, 400, 300, {820, 515}},
                    PositionCase{"TopZeroAloneIsEnough", 700, 0, 400, 300, {820, 515}},
                    PositionCase{"OddDifferencesRoundTowardZero", 0, 0, 401, 301, {819, 514}},
                    PositionCase{"LargerThanTheScreenRoundsTowardZeroToo", 0, 0, 2001, 1201, {20, 65}},
                    PositionCase{"PartlyOffTheScreenIsStillRelative", -50, 100, 400, 300, {10, 225}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
