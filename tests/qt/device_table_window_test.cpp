// The window with a device table from a file: it finds a receiver whose ids only the file
// names, and a bad file is said in its own prompt at start, on the status line, and keeps the
// Update button disabled.
#include "app/DeviceTableTexts.h"
#include "common/Texts.h"
#include "devicetable/DeviceTableSearch.h"
#include "qt/ButtonEx.h"
#include "qt/MainDialogTemplate.h"
#include "qt/PromptDlg.h"
#include "qt/UpdateDlg.h"
#include "tests/support/AppTestSupport.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSeams.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The table as the window's main finds it: ORVANE_DEVICES names the file.
AppSeams SeamsWithTableFile(TestSeams& seams, const std::string& text)
{
    // The file has to be on disk before the search below. The stream is a temporary, so it is
    // flushed and closed at the end of this statement.
    const std::filesystem::path file = seams.root.Path() / "devices.conf";
    std::ofstream(file, std::ios::binary) << text;
    // Must be set before the locations are worked out. As a named local it lives until the return,
    // so both the listing of locations and the search run while it stands.
    ScopedEnvironment variable(DeviceTableVariable, file.string().c_str());
    AppSeams app = seams.Seams();
    app.deviceTableLocations = MachineDeviceTableLocations(seams.programFolder);
    app.deviceTable = FindDeviceTable(app.deviceTableLocations);
    return app;
}

// Two windows are built over the same seams and the same receiver, 0x1234:0x5678. The first,
// without the file, must leave the button disabled, which proves that the file enables it in the
// second.
TEST(DeviceTableWindow, EnablesTheUpdateButtonForAReceiverOnlyTheFileNames)
{
    ScopedLanguage english("en_US.UTF-8");
    TestSeams seams;
    seams.bus.AddReceiver(ReceiverPath, 0x1234, 0x5678);
    {
        // The inner block destroys this window before the second one is built on the same seams.
        CUpdateDlg builtIn{seams.Seams()};
        const auto* button = Control<QPushButton>(builtIn, IdUpdateButton);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isEnabled()) << "the built-in ids do not name this receiver";
    }

    // All four drive-copy ids differ from each other and from the receiver's 0x5678.
    CUpdateDlg dialog{SeamsWithTableFile(seams, "vendor-id = 0x1234\nreceiver-product-id = 0x5678\n"
                                                "drive-copy-product-ids = 0x5679, 0x567a, 0x567b, 0x567c\n")};
    const auto* button = Control<QPushButton>(dialog, IdUpdateButton);
    const auto* status = Control<QLabel>(dialog, IdStatusLine);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(button->isEnabled());
    // The version text is waited for, while the button must be enabled as soon as the constructor
    // returns.
    EXPECT_TRUE(WaitUntil([&] { return status->text() == QStringLiteral("V1.23"); })) << status->text().toStdString();
    // Shows that the table came by way of the environment variable and not from another location.
    EXPECT_EQ(dialog.App().DeviceTableInForce().table->source, DeviceTableSource::Environment);
}

// The parameter is the locale name the window runs under.
class BadTableWindow : public testing::TestWithParam<const char*> {};

TEST_P(BadTableWindow, SaysSoInItsPromptAndOnTheStatusLineAndKeepsTheButtonDisabled)
{
    ScopedLanguage language(GetParam());
    TestSeams seams;
    seams.bus.AddReceiver(ReceiverPath, 0x1234, 0x5678);
    seams.AttachReceiver();  // the built-in ids must not stand in for the bad file
    // The first two lines match the good file. The third gives a single drive-copy id, 0x5678,
    // which is also the receiver's, and the search must fail there.
    const AppSeams appSeams = SeamsWithTableFile(seams, "vendor-id = 0x1234\nreceiver-product-id = 0x5678\n"
                                                        "drive-copy-product-ids = 0x5678\n");
    ASSERT_FALSE(appSeams.deviceTable.Ok());
    const std::wstring problem = DeviceTableErrorText(appSeams.deviceTable.error);
    // Looks for the number alone, so the check holds whatever the wording in either language.
    EXPECT_NE(problem.find(L" 3"), std::wstring::npos) << "names the line";

    CUpdateDlg dialog{appSeams};
    const auto* button = Control<QPushButton>(dialog, IdUpdateButton);
    const auto* status = Control<QLabel>(dialog, IdStatusLine);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(status, nullptr);
    dialog.show();

    // Filled inside the prompt's callback and compared after it. If the label is missing the
    // string stays empty and the comparison fails, with no null pointer followed.
    QString shown;
    EXPECT_TRUE(AnswerModal<CPromptDlg>([&](CPromptDlg& prompt) {
        if (const auto* text = Control<QLabel>(prompt, IdPromptText))
            shown = text->text();
        EXPECT_EQ(Control<QWidget>(prompt, IdPromptCancel), nullptr) << "OK alone";
        if (auto* ok = Control<CButtonEx>(prompt, IdPromptOk))
            ok->click();
    }));
    EXPECT_EQ(shown, QString::fromStdWString(problem));
    EXPECT_EQ(status->text(), QString::fromStdWString(LoadText(TextDeviceTableBad)));
    EXPECT_EQ(status->toolTip(), QString::fromStdWString(problem));
    EXPECT_FALSE(button->isEnabled());

    // Device changes find nothing either: no ids stand in for the bad file.
    seams.watcher.PostHidArrival();
    // Lets the dialog handle the arrival. Without this the checks below could pass just because
    // nothing had run yet.
    QCoreApplication::processEvents();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(status->text(), QString::fromStdWString(LoadText(TextDeviceTableBad)));
    dialog.done(0);
}

// The locale names hold dots and hyphens, which GoogleTest does not accept in a test name, so
// CaseName converts them.
INSTANTIATE_TEST_SUITE_P(Languages, BadTableWindow, testing::Values("en_US.UTF-8", "zh_CN.UTF-8"),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
