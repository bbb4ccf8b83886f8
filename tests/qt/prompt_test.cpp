// The prompt and its picture buttons, run directly on the GUI thread.
#include "qt/AppResources.h"
#include "qt/ButtonEx.h"
#include "qt/PromptDlg.h"
#include "tests/support/AppTestSupport.h"
#include "tests/support/CaseName.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A shown two-button prompt at 100, 100.
class Prompt : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests may use m_Ok and
    // m_Cancel without checking them for null.
    void SetUp() override
    {
        m_Prompt.SetPosition(100, 100);
        m_Prompt.SetText(L"Update firmware version: V1.23");
        m_Prompt.SetMode(PromptFormOkCancel);
        // open() shows the prompt and returns at once. exec() would block here in its own event
        // loop, and the test could not go on to press anything.
        m_Prompt.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Prompt));
        m_Ok = Control<CButtonEx>(m_Prompt, IdPromptOk);
        m_Cancel = Control<CButtonEx>(m_Prompt, IdPromptCancel);
        ASSERT_NE(m_Ok, nullptr);
        ASSERT_NE(m_Cancel, nullptr);
    }

    CPromptDlg m_Prompt;
    // Both buttons belong to the prompt, so the fixture never deletes them.
    CButtonEx* m_Ok = nullptr;
    CButtonEx* m_Cancel = nullptr;
};

// One way to end the prompt: end performs a single action on it or its buttons, and result is the
// code it must finish with.
struct EndingCase {
    const char* name;
    std::function<void(CPromptDlg&, CButtonEx& ok, CButtonEx& cancel)> end;
    int result;
};

// GoogleTest finds this by argument lookup and prints the name in failure messages in place of the
// raw bytes of the struct.
void PrintTo(const EndingCase& c, std::ostream* os)
{
    *os << c.name;
}

class PromptEnding : public Prompt, public testing::WithParamInterface<EndingCase> {};

// The result is read in two ways, from the finished signal and from the dialog itself, and both
// must agree.
TEST_P(PromptEnding, GivesOkOrCancel)
{
    // Has to be connected before the action, or a signal sent during it would be missed.
    QSignalSpy finished(&m_Prompt, &QDialog::finished);
    GetParam().end(m_Prompt, *m_Ok, *m_Cancel);
    // Asks for exactly one signal, which also makes the at(0) below valid.
    ASSERT_TRUE(WaitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(finished.at(0).at(0).toInt(), GetParam().result);
    EXPECT_EQ(m_Prompt.result(), GetParam().result);
    EXPECT_FALSE(m_Prompt.isVisible());
}

// Keys go to a button, as they would with the focus there, and the prompt must still react. Enter
// and Space differ on Cancel: Enter gives OK, while Space presses the button itself.
INSTANTIATE_TEST_SUITE_P(
    Ways, PromptEnding,
    testing::Values(
        EndingCase{"OkClick", [](CPromptDlg&, CButtonEx& ok, CButtonEx&) { QTest::mouseClick(&ok, Qt::LeftButton); },
                   PromptOk},
        EndingCase{"CancelClick",
                   [](CPromptDlg&, CButtonEx&, CButtonEx& cancel) { QTest::mouseClick(&cancel, Qt::LeftButton); },
                   PromptCancel},
        EndingCase{"Escape", [](CPromptDlg&, CButtonEx& ok, CButtonEx&) { QTest::keyClick(&ok, Qt::Key_Escape); },
                   PromptCancel},
        // Enter means OK even while Cancel has the focus.
        EndingCase{"EnterOnCancel",
                   [](CPromptDlg&, CButtonEx&, CButtonEx& cancel) { QTest::keyClick(&cancel, Qt::Key_Return); },
                   PromptOk},
        EndingCase{
            "KeypadEnter",
            [](CPromptDlg&, CButtonEx& ok, CButtonEx&) { QTest::keyClick(&ok, Qt::Key_Enter, Qt::KeypadModifier); },
            PromptOk},
        EndingCase{"SpaceOnCancel",
                   [](CPromptDlg&, CButtonEx&, CButtonEx& cancel) { QTest::keyClick(&cancel, Qt::Key_Space); },
                   PromptCancel},
        EndingCase{"Close", [](CPromptDlg& prompt, CButtonEx&, CButtonEx&) { prompt.close(); }, PromptCancel},
        EndingCase{"AltF4",
                   [](CPromptDlg&, CButtonEx& ok, CButtonEx&) { QTest::keyClick(&ok, Qt::Key_F4, Qt::AltModifier); },
                   PromptCancel},
        EndingCase{"Command128", [](CPromptDlg& prompt, CButtonEx&, CButtonEx&) { prompt.OnCommand(128); },
                   PromptCancel}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither number is the id of a button. A prompt that ended on any command would fail here.
TEST_F(Prompt, UnknownCommandsLeaveItOpen)
{
    m_Prompt.OnCommand(125);
    m_Prompt.OnCommand(1);
    EXPECT_TRUE(m_Prompt.isVisible());
}

TEST_F(Prompt, StandsAtItsPositionWithTextWhiteOnRed)
{
    EXPECT_EQ(m_Prompt.geometry(), QRect(100, 100, 300, 127));
    auto* text = Control<QLabel>(m_Prompt, IdPromptText);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("Update firmware version: V1.23"));
    EXPECT_TRUE(text->wordWrap());
    // Centred both ways, since Qt::AlignCenter joins the horizontal and vertical flags.
    EXPECT_EQ(text->alignment(), Qt::AlignCenter);
    // Inside the window, above the buttons.
    EXPECT_TRUE(QRect(0, 0, 300, 90).contains(text->geometry()));

    // The corner pixel gives the label's background. Only pure white is counted below, so the
    // softened edges of the letters do not add to the total.
    const QImage picture = text->grab().toImage();
    EXPECT_EQ(QColor(picture.pixel(1, 1)), QColor(141, 22, 30));
    int white = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            white += picture.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_GT(white, 20);
}

TEST_F(Prompt, BackgroundIsThePanelBitmap)
{
    // Both pictures are brought to the same format, so that equal colours give equal pixel values.
    const QImage window = m_Prompt.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage panel = QImage(BitmapPath(134)).convertToFormat(QImage::Format_RGB32);
    // The points include one on the light frame, (150, 4), so a plain red fill would not pass.
    for (const QPoint corner : {QPoint(2, 2), QPoint(150, 4), QPoint(297, 124), QPoint(8, 86)})
        EXPECT_EQ(window.pixel(corner), panel.pixel(corner)) << corner.x() << "," << corner.y();
}

// The pointer goes from (5, 5) to (25, 35), a step of 20 right and 30 down, which takes the window
// from 100, 100 to 120, 130.
TEST_F(Prompt, DragsByItsBackgroundButNotByAButton)
{
    QTest::mousePress(&m_Prompt, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(&m_Prompt, QPoint(25, 35));
    QTest::mouseRelease(&m_Prompt, Qt::LeftButton, {}, QPoint(25, 35));
    EXPECT_EQ(m_Prompt.pos(), QPoint(120, 130));

    // The button is not released afterwards: a release inside Cancel would count as a click and
    // end the prompt.
    QTest::mousePress(m_Cancel, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(m_Cancel, QPoint(30, 15));
    EXPECT_EQ(m_Prompt.pos(), QPoint(120, 130));
}

// A form number with the button rectangles it must produce, in window pixels.
struct FormCase {
    int mode;
    QRect ok;
    QRect cancel;  // null: no Cancel button
};

class PromptForms : public testing::TestWithParam<FormCase> {};

// The null rectangle in the case selects the branch: Cancel must then be absent altogether, not
// just hidden or empty.
TEST_P(PromptForms, PlaceTheirButtons)
{
    CPromptDlg prompt;
    prompt.SetMode(GetParam().mode);
    // The buttons are looked up after open(), in the same order as in the Prompt fixture.
    prompt.open();
    const CButtonEx* ok = Control<CButtonEx>(prompt, IdPromptOk);
    const CButtonEx* cancel = Control<CButtonEx>(prompt, IdPromptCancel);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->geometry(), GetParam().ok);
    if (GetParam().cancel.isNull()) {
        EXPECT_EQ(cancel, nullptr);
    } else {
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->geometry(), GetParam().cancel);
    }
    // The preferred size equals that of the button pictures, so the rectangles above show them
    // unscaled.
    EXPECT_EQ(ok->sizeHint(), QSize(70, 22));
    EXPECT_EQ(prompt.focusWidget(), ok);  // OK comes first
    prompt.done(PromptCancel);
}

// Forms 2 and -1 have no name of their own and must fall back to the OK-only layout. With two
// buttons the margins are equal: 60 on the left and 300 - (170 + 70) = 60 on the right.
INSTANTIATE_TEST_SUITE_P(Forms, PromptForms,
                         testing::Values(FormCase{PromptFormOkCancel, QRect(60, 90, 70, 22), QRect(170, 90, 70, 22)},
                                         FormCase{PromptFormOkOnly, QRect(214, 90, 70, 22), QRect()},
                                         FormCase{2, QRect(214, 90, 70, 22), QRect()},
                                         FormCase{-1, QRect(214, 90, 70, 22), QRect()}),
                         [](const auto& info) { return "Form" + CaseName(std::to_string(info.param.mode)); });

// A picture button on a plain parent, with an orange picture for the disabled state so that
// the three states can be told apart.
class PictureButton : public testing::Test {
protected:
    void SetUp() override
    {
        m_Parent.resize(200, 100);
        // The parent widget owns the button and deletes it with itself, so there is no delete in
        // the fixture.
        m_Button = new CButtonEx(&m_Parent);
        // The order is normal, hover, disabled. Picture 4010 has the red field, 4012 and 4015 the
        // orange one.
        m_Button->SetBitmaps(4010, 4012, 4015);
        m_Button->Create(QRect(20, 20, 70, 22), &m_Parent, 124);
        m_Parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Parent));
    }

    // Grabs what the button really paints, where CurrentPicture() only reports its state. The
    // point (3, 11) lies in the plain field left of the label.
    QColor FieldColour() const { return QColor(m_Button->grab().toImage().pixel(3, 11)); }

    QWidget m_Parent;
    CButtonEx* m_Button = nullptr;
};

// Follows one button through hover, press, release, leave and disable. The order matters, because
// each step starts from the state the one before it left.
TEST_F(PictureButton, HoverFollowsThePointer)
{
    const QColor red(141, 22, 30);
    const QColor orange(215, 152, 27);
    QSignalSpy clicks(m_Button, &CButtonEx::clicked);
    EXPECT_EQ(m_Button->CurrentPicture(), CButtonEx::Picture::Normal);

    QTest::mouseMove(m_Button, QPoint(10, 10));
    EXPECT_EQ(m_Button->CurrentPicture(), CButtonEx::Picture::Hover);
    EXPECT_EQ(FieldColour(), orange);

    // Held down and right after the release: normal; the next move: hover again.
    QTest::mousePress(m_Button, Qt::LeftButton, {}, QPoint(10, 10));
    // A pressed button has no picture of its own and falls back to the normal one, even with the
    // pointer over it.
    EXPECT_EQ(m_Button->CurrentPicture(), CButtonEx::Picture::Normal);
    QTest::mouseRelease(m_Button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(m_Button->CurrentPicture(), CButtonEx::Picture::Normal);
    EXPECT_EQ(FieldColour(), red);
    // Goes to a different point than before, so that there is a real movement to react to.
    QTest::mouseMove(m_Button, QPoint(12, 10));
    EXPECT_EQ(m_Button->CurrentPicture(), CButtonEx::Picture::Hover);

    // Leaving: normal.
    QTest::mouseMove(&m_Parent, QPoint(150, 80));
    // The point (150, 80) of the parent lies outside the button, which covers x 20 to 89 and y 20
    // to 41.
    EXPECT_EQ(m_Button->CurrentPicture(), CButtonEx::Picture::Normal);
    EXPECT_EQ(FieldColour(), red);

    // Disabled after the pointer has left, so the field must go from red to orange.
    m_Button->setEnabled(false);
    EXPECT_EQ(m_Button->CurrentPicture(), CButtonEx::Picture::Disabled);
    EXPECT_EQ(FieldColour(), orange);
}

TEST_F(PictureButton, DrawsOnlyItsPictureEvenWithFocus)
{
    m_Button->setFocus();
    m_Parent.activateWindow();
    // A widget gets the focus only once its window is active, which the window system may grant
    // later, hence the wait.
    ASSERT_TRUE(WaitUntil([&] { return m_Button->hasFocus(); }));
    const QImage drawn = m_Button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Compares the whole picture, so a focus frame drawn anywhere on the button would fail the
    // test.
    EXPECT_EQ(drawn, QImage(BitmapPath(4010)).convertToFormat(QImage::Format_RGB32));
}

// With no pictures the size hint is 0 x 0, but the button keeps the rectangle passed to Create and
// still sends its click.
TEST(PictureButtonBitmaps, MissingIdsLeaveEmptyPicturesAndAWorkingButton)
{
    QWidget parent;
    auto* button = new CButtonEx(&parent);
    button->SetBitmaps(9990, 9991, 9992);
    button->Create(QRect(0, 0, 70, 22), &parent, 124);
    EXPECT_EQ(button->sizeHint(), QSize(0, 0));
    QSignalSpy clicks(button, &CButtonEx::clicked);
    // click() acts from code without mouse or pointer position, so the parent need not be shown.
    button->click();
    EXPECT_EQ(clicks.count(), 1);
}

}  // namespace
