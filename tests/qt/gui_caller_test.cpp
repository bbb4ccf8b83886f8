// The main window's user-facing calls made from worker threads: each blocks its worker
// until the GUI thread has carried it out, and closing the window releases them all.
#include "qt/MainDialogTemplate.h"
#include "qt/PromptDlg.h"
#include "qt/UpdateDlg.h"
#include "tests/support/AppTestSupport.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestSeams.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

// A shown main window at 100, 200.
class WorkerCalls : public testing::Test {
protected:
    void SetUp() override
    {
        m_Dialog.move(100, 200);
        m_Dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Dialog));
    }

    TestSeams m_Seams;
    CUpdateDlg m_Dialog{m_Seams.Seams()};
};

class PromptFromWorker : public WorkerCalls, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(PromptFromWorker, BlocksUntilTheUserAnswers)
{
    // Plain variables: clang 14 lets no lambda capture a structured binding.
    const int buttonId = GetParam().first;
    const int expected = GetParam().second;
    WorkerCall<int> worker([&] { return m_Dialog.ShowPrompt(L"Update firmware version: V1.23", PromptFormOkCancel); });

    ASSERT_TRUE(AnswerModal<CPromptDlg>([&](CPromptDlg& prompt) {
        EXPECT_FALSE(worker.Finished());
        // Runs inside the prompt's event loop: a missing control is reported, then the prompt
        // is rejected so that the worker and the test end.
        const auto* text = Control<QLabel>(prompt, IdPromptText);
        QWidget* button = Control<QWidget>(prompt, buttonId);
        if (text == nullptr || button == nullptr) {
            ADD_FAILURE() << "the prompt lacks its text or button " << buttonId;
            prompt.reject();
            return;
        }
        EXPECT_EQ(text->text(), QStringLiteral("Update firmware version: V1.23"));
        EXPECT_EQ(prompt.pos(), m_Dialog.frameGeometry().topLeft() + QPoint(60, 125));
        QTest::mouseClick(button, Qt::LeftButton);
    }));
    EXPECT_EQ(worker.Wait(), expected);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PromptFromWorker, testing::Values(std::pair{124, 1}, std::pair{127, 2}),
                         [](const auto& info) { return "Button" + std::to_string(info.param.first); });

struct FilterCase {
    const wchar_t* filterText;
};

class ChooseFileFromWorker : public WorkerCalls, public testing::WithParamInterface<FilterCase> {};

TEST_P(ChooseFileFromWorker, OffersOneDatFilterInTheGivenFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString image = folder.filePath(QStringLiteral("firmware.dat"));
    std::ofstream(image.toStdString()) << "image";
    std::ofstream(folder.filePath(QStringLiteral("notes.txt")).toStdString()) << "notes";

    WorkerCall<std::optional<std::wstring>> worker(
        [&] { return m_Dialog.ChooseFile(GetParam().filterText, L"*.dat", L"*.dat", folder.path().toStdWString()); });
    ASSERT_TRUE(AnswerModal<QFileDialog>([&](QFileDialog& chooser) {
        EXPECT_EQ(chooser.nameFilters(), QStringList{QStringLiteral("File type(*.dat)")});
        EXPECT_EQ(chooser.directory().absolutePath(), QDir(folder.path()).absolutePath());
        EXPECT_EQ(chooser.fileMode(), QFileDialog::ExistingFile);
        chooser.selectFile(image);
        static_cast<QDialog&>(chooser).accept();  // as the Open button does
    }));
    const auto chosen = worker.Wait();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, std::optional(image.toStdWString()));
}

INSTANTIATE_TEST_SUITE_P(Filters, ChooseFileFromWorker, testing::Values(FilterCase{L"File type(*.dat)"}),
                         [](const auto& info) {
                             return CaseName(std::string(QString::fromWCharArray(info.param.filterText).toStdString()));
                         });

// The chooser keeps its history in Qt's settings; the test programs point those at a folder of
// their own run, so no test writes into the user's home.
TEST(QtSettings, GoToTheRunsOwnFolderNotTheHome)
{
    const QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_TRUE(settings.fileName().startsWith(QDir::tempPath() + QStringLiteral("/orvane-test-settings-")))
        << settings.fileName().toStdString();
    EXPECT_FALSE(settings.fileName().startsWith(QDir::homePath() + QLatin1Char('/')));
}

TEST_F(WorkerCalls, CancelledChooserGivesNoFile)
{
    WorkerCall<std::optional<std::wstring>> worker(
        [&] { return m_Dialog.ChooseFile(L"File type", L"*.dat", L"*.dat", L"/"); });
    ASSERT_TRUE(AnswerModal<QFileDialog>([](QFileDialog& chooser) { chooser.reject(); }));
    const auto chosen = worker.Wait();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, std::nullopt);
}

TEST_F(WorkerCalls, ControlChangesAreDoneWhenTheCallReturns)
{
    WorkerCall<bool> worker([&] {
        m_Dialog.ShowUpdateButton(true);
        m_Dialog.ShowStatusLine({L"V2.05", L"why"});
        return true;
    });
    ASSERT_TRUE(worker.Wait().has_value());
    const auto* button = Control<QPushButton>(m_Dialog, IdUpdateButton);
    const auto* status = Control<QLabel>(m_Dialog, IdStatusLine);
    ASSERT_TRUE(button && status);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(status->text(), QStringLiteral("V2.05"));
    EXPECT_EQ(status->toolTip(), QStringLiteral("why"));
}

// The position comes once per chunk: the worker goes on at once, and the GUI thread shows
// every changed position, in order, when it next takes its events.
TEST_F(WorkerCalls, ProgressDoesNotWaitForTheGuiThread)
{
    auto* progress = Control<QProgressBar>(m_Dialog, 119);
    ASSERT_NE(progress, nullptr);
    std::vector<int> shown;
    QObject::connect(progress, &QProgressBar::valueChanged, progress, [&](int value) { shown.push_back(value); });

    WorkerCall<bool> worker([&] {
        for (const unsigned position : {3u, 3u, 6u, 6u, 6u, 9u, 250u, 100u, 0u})
            m_Dialog.ShowProgress({position});
        return true;
    });
    // Returns while the GUI thread takes no event at all.
    ASSERT_TRUE(worker.WaitWithoutEvents().has_value());
    EXPECT_TRUE(shown.empty());

    QApplication::processEvents();
    EXPECT_EQ(shown, (std::vector{3, 6, 9, 100, 0}));
    EXPECT_EQ(progress->value(), 0);
}

TEST_F(WorkerCalls, MessageBoxBlocksUntilDismissed)
{
    WorkerCall<bool> worker([&] {
        m_Dialog.ShowMessageBox(L"Firmware upgraded successful!", L"Orvane Update");
        return true;
    });
    ASSERT_TRUE(AnswerModal<QMessageBox>([&](QMessageBox& box) {
        EXPECT_EQ(box.text(), QStringLiteral("Firmware upgraded successful!"));
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Orvane Update"));
        EXPECT_FALSE(worker.Finished());
        box.button(QMessageBox::Ok)->click();
    }));
    EXPECT_TRUE(worker.Wait().has_value());
}

// What a worker is doing when the window closes, and the answer it must get.
struct ClosingCase {
    const char* name;
    std::function<int(CUpdateDlg&)> call;  // the worker's answer as a number
    int cancelled;
};

void PrintTo(const ClosingCase& c, std::ostream* os)
{
    *os << c.name;
}

int ChooseFileAnswer(CUpdateDlg& dialog)
{
    return dialog.ChooseFile(L"File type", L"*.dat", L"*.dat", L"/").has_value() ? 1 : 0;
}

class ClosingReleasesWorkers : public WorkerCalls, public testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingReleasesWorkers, WaitingCallsReturnTheCancelAnswerAndTheirWindowsClose)
{
    WorkerCall<int> worker([&] { return GetParam().call(m_Dialog); });
    std::optional<int> released;
    QPointer<QWidget> open;
    ASSERT_TRUE(AnswerModal<QWidget>([&](QWidget& modal) {
        open = &modal;
        m_Dialog.close();
        // Released at once: the modal window's loop has not even returned yet.
        released = worker.WaitWithoutEvents();
    }));
    EXPECT_EQ(released, GetParam().cancelled);
    EXPECT_TRUE(WaitUntil([&] { return open == nullptr || !open->isVisible(); }));
}

TEST_P(ClosingReleasesWorkers, LaterCallsReturnAtOnce)
{
    m_Dialog.close();
    WorkerCall<int> worker([&] { return GetParam().call(m_Dialog); });
    EXPECT_EQ(worker.WaitWithoutEvents(), GetParam().cancelled);
    // On the GUI thread as well: no window opens.
    EXPECT_EQ(GetParam().call(m_Dialog), GetParam().cancelled);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Calls, ClosingReleasesWorkers,
                         testing::Values(ClosingCase{"ShowPrompt",
                                                     [](CUpdateDlg& d) {
                                                         return d.ShowPrompt(L"Continue?", PromptFormOkCancel);
                                                     },
                                                     PromptCancel},
                                         ClosingCase{"ChooseFile", ChooseFileAnswer, 0},
                                         ClosingCase{"ShowMessageBox",
                                                     [](CUpdateDlg& d) {
                                                         d.ShowMessageBox(L"done", L"Orvane Update");
                                                         return -7;
                                                     },
                                                     -7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkerCalls, ControlChangesAfterClosingDoNothing)
{
    m_Dialog.BeginClosing();
    WorkerCall<bool> worker([&] {
        m_Dialog.ShowUpdateButton(true);
        m_Dialog.ShowProgress({40});
        return true;
    });
    EXPECT_TRUE(worker.WaitWithoutEvents().has_value());
    QApplication::processEvents();
    const auto* button = Control<QPushButton>(m_Dialog, IdUpdateButton);
    const auto* progress = Control<QProgressBar>(m_Dialog, IdProgress);
    ASSERT_TRUE(button && progress);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(progress->value(), 0);
}

}  // namespace
