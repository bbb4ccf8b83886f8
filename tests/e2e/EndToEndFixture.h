#pragma once
// The real main window on the offscreen platform, on emulated seams: the emulated receiver
// behind the HID bus, a fake USB list and watcher, a temporary folder as the 104 KiB drive.
// Modal windows are answered by a ModalScript; every wait is bounded.
#include "qt/MainDialogTemplate.h"
#include "qt/UpdateDlg.h"
#include "tests/e2e/ModalScript.h"
#include "tests/support/AppTestSupport.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/TestSeams.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

class EndToEnd : public testing::Test {
protected:
    void TearDown() override
    {
        dialog.reset();
        // The window's device went with it: no handle of the receiver is left open.
        EXPECT_EQ(seams.bus.OpenHandleCount(), 0u);
    }

    // Opens the main window on the seams as they are now.
    void OpenWindow()
    {
        AppSeams appSeams = seams.Seams();
        appSeams.shutdownBlocker = shutdownBlocker;
        dialog = std::make_unique<CUpdateDlg>(appSeams);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // The accessors below dereference these; a missing one ends the test here.
        ASSERT_NE(Control<QPushButton>(*dialog, IdUpdateButton), nullptr);
        ASSERT_NE(Control<QLabel>(*dialog, IdStatusLine), nullptr);
        ASSERT_NE(Control<QProgressBar>(*dialog, IdProgress), nullptr);
    }

    // The receiver attached, the window open, the version shown and the query's worker ended.
    void OpenWithReceiver()
    {
        receiver = seams.AttachReceiver();
        OpenWindow();
        ASSERT_TRUE(WaitUntil([&] { return StatusLine().text() == QStringLiteral("V1.23"); }));
        ASSERT_TRUE(WorkersEnd());
    }

    QPushButton& Button() { return *Control<QPushButton>(*dialog, IdUpdateButton); }
    QLabel& StatusLine() { return *Control<QLabel>(*dialog, IdStatusLine); }
    QProgressBar& Progress() { return *Control<QProgressBar>(*dialog, IdProgress); }

    void ClickUpdate() { QTest::mouseClick(&Button(), Qt::LeftButton); }
    bool WorkersEnd()
    {
        return WaitUntil([&] { return !dialog->App().WorkersRunning(); });
    }
    // The update worker has ended and every queued answer has been given.
    bool UpdateEnds()
    {
        return WaitUntil([&] { return !dialog->App().UpdateRunning() && modals.AllAnswered(); }) && WorkersEnd();
    }

    // An image of version 205 with that payload, written to a file.
    std::filesystem::path WriteImage(const std::vector<std::uint8_t>& payload)
    {
        return seams.root.Write("firmware.dat", ImageBuilder().Version(205).Payload(payload).Bytes());
    }

    ScopedLanguage english{"en_US.UTF-8"};
    TestSeams seams;
    std::shared_ptr<EmulatedReceiver> receiver;
    ModalScript modals;
    IShutdownBlocker* shutdownBlocker = nullptr;  // the window's, when a test gives one
    std::unique_ptr<CUpdateDlg> dialog;  // last: it goes before everything it uses
};

// The kinds and texts of modal windows, for comparisons.
inline SeenModal Prompt(int text)
{
    return {SeenModal::Prompt, QString::fromStdWString(LoadText(text))};
}
inline SeenModal Message(int text)
{
    return {SeenModal::MessageBox, QString::fromStdWString(LoadText(text))};
}
inline SeenModal Chooser()
{
    return {SeenModal::Chooser, QString()};
}
// The confirmation of the images the tests write (version 205), in English.
inline SeenModal Confirmation()
{
    return {SeenModal::Prompt, QStringLiteral("Update firmware version: V2.05")};
}

inline bool operator==(const SeenModal& a, const SeenModal& b)
{
    return a.kind == b.kind && a.text == b.text;
}

inline void PrintTo(const SeenModal& m, std::ostream* os)
{
    static const char* const kinds[] = {"prompt", "message box", "chooser", "other"};
    *os << kinds[m.kind] << " \"" << m.text.toStdString() << "\"";
}
