// The main window on the GUI thread: start state, status line, progress, keys, closing
// and moving.
#include "common/Texts.h"
#include "qt/MainDialogTemplate.h"
#include "qt/UpdateDlg.h"
#include "tests/support/AppTestSupport.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSeams.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMetaEnum>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct LanguageCase {
    const char* locale;
    LanguageId language;
    const char* instructionsStart;
};

class StartState : public testing::TestWithParam<LanguageCase> {};

TEST_P(StartState, ShowsTitleInstructionsAndIdleControls)
{
    ScopedLanguage language(GetParam().locale);
    TestSeams seams;
    CUpdateDlg dialog{seams.Seams()};

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Orvane Update V1.0"));
    const auto* instructions = Control<QLabel>(dialog, IdInstructions);
    ASSERT_NE(instructions, nullptr);
    // The text exactly, its CR LF line breaks shown as line breaks, leading blanks kept.
    const QString expected = QString::fromStdWString(LoadTextFor(16, GetParam().language))
                                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(instructions->text(), expected);
    EXPECT_TRUE(instructions->text().startsWith(QString::fromUtf8(GetParam().instructionsStart)));
    EXPECT_TRUE(instructions->wordWrap());
    EXPECT_EQ(instructions->font().family(), QStringLiteral("Arial"));
    // The largest size whose character cell fits 15 pixels.
    EXPECT_LE(QFontMetrics(instructions->font()).height(), 15);
    QFont larger = instructions->font();
    larger.setPixelSize(larger.pixelSize() + 1);
    EXPECT_GT(QFontMetrics(larger).height(), 15);

    const auto* progress = Control<QProgressBar>(dialog, IdProgress);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->minimum(), 0);
    EXPECT_EQ(progress->maximum(), 100);
    EXPECT_EQ(progress->value(), 0);

    const auto* status = Control<QLabel>(dialog, IdStatusLine);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().isEmpty());
    EXPECT_TRUE(status->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(dialog.App().State().statusText.empty());

    const auto* button = Control<QPushButton>(dialog, IdUpdateButton);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("USB_Update"));
    EXPECT_FALSE(button->isEnabled());

    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_EQ(MainDialog, &dialog);
}

INSTANTIATE_TEST_SUITE_P(Languages, StartState,
                         testing::Values(LanguageCase{"zh_CN.UTF-8", 2052, "1.  将接收器"},
                                         LanguageCase{"zh_TW.UTF-8", 1028, "1.  Connect the receiver"},
                                         LanguageCase{"ja_JP.UTF-8", 1041, "1.  Connect the receiver"},
                                         LanguageCase{"en_US.UTF-8", 1033, "1.  Connect the receiver"}),
                         [](const auto& info) { return CaseName(info.param.locale); });

TEST(MainDialogPointer, IsClearedWhenTheWindowGoes)
{
    {
        TestSeams seams;
        CUpdateDlg dialog{seams.Seams()};
        EXPECT_EQ(MainDialog, &dialog);
    }
    EXPECT_EQ(MainDialog, nullptr);
}

// A receiver whose node this user may not open (no udev rule) must not look like no receiver:
// the status line says so in the user's language, short enough for the line, and its tooltip
// names the fix. Once the node may be opened, the next device change clears both.
struct LocaleCase {
    const char* name;
    const char* locale;
};

class NoAccessStatus : public testing::TestWithParam<LocaleCase> {};

// Whether the line is wide enough for its text, measured in a run of this case of its own.
// Which font stands in for the template's (absent here) depends on the language fontconfig
// reads from the environment once, at the first font looked up in the process, and Qt keeps
// the fonts it found: measured after another language's case, the text would be measured with
// that language's fonts (133 pixels instead of 128 for the Chinese text after the English
// case). A user's process has one language from its start; so has the run that measures
// here (it starts with the language set and runs this case alone). It ends with _Exit: the
// verdict is its exit code, which no exit-time handler (a leak check of fontconfig's caches
// under the sanitizers) may change.
void ExpectNotCutOff(const QLabel& line, const QString& text)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(QFontMetrics(line.font()).horizontalAdvance(text) <= line.width() ? 0 : 1),
                testing::ExitedWithCode(0), "")
        << "cut off";
}

TEST_P(NoAccessStatus, SaysTheReceiverMayNotBeOpenedAndNamesTheRule)
{
    ScopedEnvironment language("LANGUAGE", nullptr);
    ScopedEnvironment all("LC_ALL", GetParam().locale);
    TestSeams seams;
    seams.AttachReceiver();
    seams.bus.SetOpenDenied(ReceiverPath, true);
    CUpdateDlg dialog{seams.Seams()};
    const auto* status = Control<QLabel>(dialog, IdStatusLine);
    const auto* button = Control<QPushButton>(dialog, IdUpdateButton);
    ASSERT_NE(status, nullptr);
    ASSERT_NE(button, nullptr);

    EXPECT_FALSE(button->isEnabled());
    const QString shortText = QString::fromStdWString(LoadText(TextReceiverNoAccess));
    EXPECT_EQ(status->text(), shortText);
    ExpectNotCutOff(*status, shortText);
    EXPECT_EQ(status->toolTip(), QString::fromStdWString(LoadText(TextReceiverNoAccessHelp)));
    EXPECT_TRUE(status->toolTip().contains(QStringLiteral("70-orvane-update.rules")));

    seams.bus.SetOpenDenied(ReceiverPath, false);
    dialog.OnDeviceChange(DeviceNodesChanged, 0);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_NE(status->text(), shortText);
    EXPECT_TRUE(status->toolTip().isEmpty());

    // Unplugged: nothing with the receiver's ids is listed, so the line is simply empty.
    seams.bus.RemoveInterface(ReceiverPath);
    dialog.OnDeviceChange(DeviceNodesChanged, 0);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(status->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Languages, NoAccessStatus,
                         testing::Values(LocaleCase{"English", "en_US.UTF-8"},
                                         LocaleCase{"SimplifiedChinese", "zh_CN.UTF-8"}),
                         [](const auto& info) { return info.param.name; });

class ProgressClamp : public testing::TestWithParam<std::pair<unsigned, int>> {};

TEST_P(ProgressClamp, ShowsPositionsAbove100As100)
{
    TestSeams seams;
    CUpdateDlg dialog{seams.Seams()};
    dialog.ShowProgress({GetParam().first});
    const auto* progress = Control<QProgressBar>(dialog, IdProgress);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->value(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Positions, ProgressClamp,
                         testing::Values(std::pair{0u, 0}, std::pair{57u, 57}, std::pair{100u, 100},
                                         std::pair{101u, 100}, std::pair{4000000000u, 100}),
                         [](const auto& info) { return "Position" + std::to_string(info.param.first); });

// A shown, active main window whose Update button is enabled and has the focus, with a
// second control, a default button, so that a focus move or a default click would show.
class MainWindowKeys : public testing::Test {
protected:
    void SetUp() override
    {
        m_Dialog.ShowUpdateButton(true);
        m_Other = new QPushButton(QStringLiteral("other"), &m_Dialog);
        m_Other->setGeometry(300, 170, 60, 20);
        m_Other->setDefault(true);
        m_Dialog.show();
        m_Dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_Dialog));
        m_Button = Control<QPushButton>(m_Dialog, IdUpdateButton);
        ASSERT_NE(m_Button, nullptr);
        m_Button->setFocus();
        ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == m_Button; }));
    }

    TestSeams m_Seams;
    CUpdateDlg m_Dialog{m_Seams.Seams()};
    QPushButton* m_Button = nullptr;
    QPushButton* m_Other = nullptr;
};

class IgnoredKeys : public MainWindowKeys, public testing::WithParamInterface<int> {};

TEST_P(IgnoredKeys, DoNothing)
{
    QSignalSpy clicks(m_Button, &QPushButton::clicked);
    QSignalSpy defaultClicks(m_Other, &QPushButton::clicked);
    QTest::keyClick(m_Button, static_cast<Qt::Key>(GetParam()));
    QApplication::processEvents();
    EXPECT_TRUE(m_Dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), m_Button);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(defaultClicks.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, IgnoredKeys,
                         testing::Values(Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Backtab,
                                         Qt::Key_Alt, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down,
                                         Qt::Key_F1),
                         [](const auto& info) {
                             return CaseName(QMetaEnum::fromType<Qt::Key>().valueToKey(info.param));
                         });

TEST_F(MainWindowKeys, OtherKeysStillReachTheControls)
{
    QSignalSpy clicks(m_Button, &QPushButton::clicked);
    QTest::keyClick(m_Button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(MainWindowKeys, AltF4Closes)
{
    QTest::keyClick(m_Button, Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(WaitUntil([&] { return !m_Dialog.isVisible(); }));
}

TEST_F(MainWindowKeys, CloseBoxCloses)
{
    EXPECT_TRUE(m_Dialog.close());
    EXPECT_FALSE(m_Dialog.isVisible());
}

struct DragCase {
    const char* name;
    int pressedControl;  // 0: the window's own surface
    bool moves;
};

void PrintTo(const DragCase& c, std::ostream* os)
{
    *os << c.name;
}

class BackgroundDrag : public testing::TestWithParam<DragCase> {};

// Offscreen there is no window manager to move the window, so the window follows the
// pointer itself.
TEST_P(BackgroundDrag, MovesTheWindowFromTheBackgroundOnly)
{
    TestSeams seams;
    CUpdateDlg dialog{seams.Seams()};
    dialog.ShowUpdateButton(true);
    dialog.move(200, 150);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint start = dialog.pos();

    QWidget* target = GetParam().pressedControl == 0 ? static_cast<QWidget*>(&dialog)
                                                     : Control<QWidget>(dialog, GetParam().pressedControl);
    ASSERT_NE(target, nullptr);
    const QPoint grab = GetParam().pressedControl == 0 ? QPoint(5, 5) : QPoint(20, 5);
    QTest::mousePress(target, Qt::LeftButton, {}, grab);
    QTest::mouseMove(target, grab + QPoint(40, 20));
    QTest::mouseRelease(target, Qt::LeftButton, {}, grab + QPoint(40, 20));

    EXPECT_EQ(dialog.pos(), GetParam().moves ? start + QPoint(40, 20) : start);
}

INSTANTIATE_TEST_SUITE_P(Places, BackgroundDrag,
                         testing::Values(DragCase{"Background", 0, true},
                                         DragCase{"InstructionText", IdInstructions, true},
                                         DragCase{"StatusLine", IdStatusLine, true},
                                         DragCase{"UpdateButton", IdUpdateButton, false},
                                         DragCase{"ProgressBar", IdProgress, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
