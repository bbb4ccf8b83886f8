// Pure layout rules: dialog units to pixels, the main window's control rectangles and the
// prompt's position.
#include "qt/DialogUnits.h"
#include "qt/MainDialogTemplate.h"
#include "qt/UpdateDlg.h"
#include "tests/support/AppTestSupport.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestSeams.h"

#include <gtest/gtest.h>

namespace {

// Checks the arithmetic that turns dialog units into pixels, then the geometry it gives in a real
// main window. The rounding cases go straight to MulDiv, while the window tests build a CUpdateDlg
// on fresh seams and compare it with pixel figures written out by hand. A change in rounding
// therefore shows up in both places. The window is not shown, so its sizes and control positions
// must be final when the constructor returns.
struct MulDivCase {
    int number, numerator, denominator, expected;
};

class MulDivRounding : public testing::TestWithParam<MulDivCase> {};

// Away from zero matters for negative input: -7 * 6 / 4 is -10.5 and must give -11, not -10.
TEST_P(MulDivRounding, RoundsHalvesAwayFromZero)
{
    const MulDivCase& c = GetParam();
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected);
}

// The factors 6/4 and 12/8 are the horizontal and vertical conversions for base units 6 x 12. The
// 11.25 case must go down to 11, so always rounding up would fail.
INSTANTIATE_TEST_SUITE_P(Cases, MulDivRounding,
                         testing::Values(MulDivCase{251, 6, 4, 377},  // 376.5
                                         MulDivCase{162, 12, 8, 243}, MulDivCase{7, 6, 4, 11},
                                         MulDivCase{117, 12, 8, 176},  // 175.5
                                         MulDivCase{5, 6, 4, 8},  // 7.5
                                         MulDivCase{9, 5, 4, 11},  // 11.25
                                         MulDivCase{-7, 6, 4, -11}, MulDivCase{0, 6, 4, 0}),
                         [](const auto& info) {
                             // A number can be negative and a minus sign is not allowed in a test
                             // name, so the number passes through CaseName.
                             const MulDivCase& c = info.param;
                             return CaseName(std::to_string(c.number)) + "_times_" + std::to_string(c.numerator)
                                    + "_over_" + std::to_string(c.denominator);
                         });

struct ControlCase {
    int id;
    QRect pixels;
};

class MainWindowControls : public testing::TestWithParam<ControlCase> {};

// Template rectangles (dialog units) converted with base units 6 x 12: position and size
// separately, halves rounded up.
TEST_P(MainWindowControls, StandAtTheTemplateRectangleInPixels)
{
    // Declared before the dialog and so destroyed after it.
    TestSeams seams;
    CUpdateDlg dialog{seams.Seams()};
    const QWidget* control = Control<QWidget>(dialog, GetParam().id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), GetParam().pixels);
}

// The status line's top of 176 comes from 117 units: 117 * 12 / 8 = 175.5, rounded up. A left edge
// of 11 comes from 7 units: 7 * 6 / 4 = 10.5.
INSTANTIATE_TEST_SUITE_P(Template102, MainWindowControls,
                         testing::Values(ControlCase{IdStatusLine, QRect(125, 176, 128, 18)},
                                         ControlCase{IdInstructions, QRect(11, 35, 389, 123)},
                                         ControlCase{IdProgress, QRect(11, 11, 356, 21)},
                                         ControlCase{IdUpdateButton, QRect(11, 200, 356, 33)}),
                         [](const auto& info) { return "Control" + std::to_string(info.param.id); });

// The width is 251 * 6 / 4 = 376.5, rounded to 377, and the height is 162 * 12 / 8 = 243. Equal
// minimum and maximum sizes leave no room for resizing.
TEST(MainWindowFrame, IsFixedAt251By162UnitsWithCloseBoxOnly)
{
    TestSeams seams;
    CUpdateDlg dialog{seams.Seams()};
    EXPECT_EQ(dialog.minimumSize(), QSize(377, 243));
    EXPECT_EQ(dialog.maximumSize(), QSize(377, 243));
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(dialog.isSizeGripEnabled());
    // The instruction text runs past the right edge; the window clips it.
    const QWidget* instructions = Control<QWidget>(dialog, IdInstructions);
    ASSERT_NE(instructions, nullptr);
    // QRect::right() is left + width - 1, here 11 + 389 - 1 = 399, against a window width of 377.
    EXPECT_GT(instructions->geometry().right(), dialog.width());
}

}  // namespace
