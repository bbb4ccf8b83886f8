#pragma once
// The tool's own modal prompt: a 300 x 127 panel with one text, white on dark red, and
// either OK alone or OK and Cancel as picture buttons.
#include "app/UserDialogs.h"

#include <QDialog>
#include <QPixmap>
#include <QPoint>

#include <string>

class CButtonEx;
class QLabel;

// Control ids of the prompt.
constexpr int IdPromptText = 114;
constexpr int IdPromptOk = 124;
constexpr int IdPromptCancel = 127;
constexpr int IdPromptCancelCommand = 128;  // a second command that cancels

class CPromptDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPromptDlg(QWidget* parent = nullptr);

    void SetPosition(int x, int y);  // screen position of the top-left corner
    void SetText(const std::wstring& text);
    void SetMode(int mode);

    // The prompt's commands: 124 ends it with OK, 127 and 128 with Cancel; others do nothing.
    void OnCommand(int id);

    // Every way of ending the prompt gives OK (1) or Cancel (2), never QDialog's 0.
    void accept() override;
    void reject() override;
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Places the window and creates the buttons; runs once, just before it first shows.
    void OnInitDialog();
    CButtonEx* CreateButton(unsigned bitmapNumber, const QRect& rect, int id);

    CButtonEx* m_pOkButton = nullptr;  // owned as a child
    CButtonEx* m_pCancelButton = nullptr;  // owned as a child; only in the OK-and-Cancel form
    QLabel* m_pText = nullptr;
    QPixmap m_Background;
    QPoint m_Position;
    std::wstring m_Text;
    int m_Mode = 0;
    bool m_Initialised = false;
};
