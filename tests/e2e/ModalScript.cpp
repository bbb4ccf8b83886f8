/*
 * A repeating timer looks for the active modal window, notes its kind and text, then hands it to
 * the oldest queued answer. The answers are closures that run later, on the GUI thread, and so
 * need a running event loop. Given a window of another kind, the ready-made ones reject it if it
 * is a dialog, so a wrong sequence shows up in what was seen.
 */
#include "tests/e2e/ModalScript.h"

#include "qt/PromptDlg.h"
#include "tests/support/AppTestSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

SeenModal Describe(QWidget& modal)
{
    if (auto* prompt = qobject_cast<CPromptDlg*>(&modal)) {
        // A prompt without this label is still recorded as a prompt, with empty text.
        const auto* text = Control<QLabel>(*prompt, IdPromptText);
        return {SeenModal::Prompt, text != nullptr ? text->text() : QString()};
    }
    if (auto* box = qobject_cast<QMessageBox*>(&modal))
        return {SeenModal::MessageBox, box->text()};
    if (qobject_cast<QFileDialog*>(&modal) != nullptr)
        return {SeenModal::Chooser, QString()};
    return {SeenModal::Other, QString()};
}

// Clicks the prompt's picture button with that id, as the user does.
void ClickPromptButton(QWidget& modal, int id)
{
    auto* prompt = qobject_cast<CPromptDlg*>(&modal);
    QWidget* button = prompt != nullptr ? Control<QWidget>(*prompt, id) : nullptr;
    if (button != nullptr)
        QTest::mouseClick(button, Qt::LeftButton);
    else if (auto* dialog = qobject_cast<QDialog*>(&modal))
        dialog->reject();  // not the expected window: end it so that the test fails, not hangs
}

}  // namespace

ModalScript::ModalScript()
{
    m_Timer.setInterval(5);
    // The lambda holds this; the timer is a member, so the connection ends with the object.
    QObject::connect(&m_Timer, &QTimer::timeout, [this] { Poll(); });
    m_Timer.start();
}

void ModalScript::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible())
        return;
    // A window waiting for an answer is met again at each tick but recorded once, with the text it
    // had when first seen.
    if (modal != m_Current) {
        m_Current = modal;
        m_Seen.push_back(Describe(*modal));
    }
    if (m_Answers.empty())
        return;
    // The answer leaves the queue before it runs, and modal is not touched afterwards, since the
    // answer may close it. A window still open at the next tick is recorded again and takes the
    // next answer.
    Answer answer = std::move(m_Answers.front());
    m_Answers.pop_front();
    // The next modal window is a new one, even where it reuses this one's address.
    m_Current = nullptr;
    answer(*modal);
}

ModalScript::Answer ModalScript::ChooseFile(const std::filesystem::path& file)
{
    // The path is captured by copy because the caller's may be gone when the chooser opens.
    return [file](QWidget& modal) {
        if (auto* chooser = qobject_cast<QFileDialog*>(&modal)) {
            chooser->selectFile(QString::fromStdString(file.string()));
            // The cast is needed because accept is protected in QFileDialog but public in QDialog.
            static_cast<QDialog*>(chooser)->accept();  // QFileDialog::accept, as its Open button does
        } else if (auto* dialog = qobject_cast<QDialog*>(&modal)) {
            dialog->reject();
        }
    };
}

ModalScript::Answer ModalScript::CancelChooser()
{
    return [](QWidget& modal) {
        if (auto* dialog = qobject_cast<QDialog*>(&modal))
            dialog->reject();
    };
}

ModalScript::Answer ModalScript::PromptOk()
{
    return [](QWidget& modal) { ClickPromptButton(modal, IdPromptOk); };
}

ModalScript::Answer ModalScript::PromptCancel()
{
    return [](QWidget& modal) { ClickPromptButton(modal, IdPromptCancel); };
}

ModalScript::Answer ModalScript::MessageOk()
{
    return [](QWidget& modal) {
        if (auto* box = qobject_cast<QMessageBox*>(&modal))
            box->button(QMessageBox::Ok)->click();
        else if (auto* dialog = qobject_cast<QDialog*>(&modal))
            dialog->reject();
    };
}
