#pragma once
// Answers the modal windows that the tool opens for its workers, in the order they appear,
// with answers the test queued, and records every one it saw. It polls from a timer, so it
// also answers inside the nested event loop of another modal window. A modal window with no
// answer queued stays open until one is queued (or the window closes).
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

struct SeenModal {
    enum Kind { Prompt, MessageBox, Chooser, Other };
    Kind kind;
    QString text;  // the prompt's or message's text; empty for the chooser
};

class ModalScript {
public:
    using Answer = std::function<void(QWidget& modal)>;

    ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    void Then(Answer answer) { m_Answers.push_back(std::move(answer)); }

    // The modal windows seen so far, and whether every queued answer has been given.
    const std::vector<SeenModal>& Seen() const { return m_Seen; }
    bool AllAnswered() const { return m_Answers.empty(); }

    // Ready-made answers.
    static Answer ChooseFile(const std::filesystem::path& file);
    static Answer CancelChooser();
    static Answer PromptOk();
    static Answer PromptCancel();
    static Answer MessageOk();

private:
    void Poll();

    QTimer m_Timer;
    QPointer<QWidget> m_Current;  // the modal window last recorded, until it is answered
    std::deque<Answer> m_Answers;
    std::vector<SeenModal> m_Seen;
};
