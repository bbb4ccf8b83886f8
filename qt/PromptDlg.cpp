/*
 * Builds and runs a small frameless modal dialog. The constructor makes the parts that are the
 * same for every prompt, while the setters only store position, text and mode. The first show
 * turns those values into geometry, buttons and label text, so they must be set before it. Button
 * clicks, keys and closing all end in done() with PromptOk or PromptCancel.
 */
#include "qt/PromptDlg.h"

#include "app/PromptLayout.h"
#include "common/Texts.h"
#include "qt/AppResources.h"
#include "qt/BackgroundDrag.h"
#include "qt/ButtonEx.h"
#include "qt/WindowKeys.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {

constexpr QSize PromptSize(PromptWidth, PromptHeight);
constexpr int TextFontPixels = 14;

constexpr QRect ToQRect(PixelRect r)
{
    // PixelRect's right and bottom lie just outside the area, while QRect takes a width and
    // height: left 10 and right 30 give width 20, covering pixels 10 to 29.
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QColor ToQColor(Rgb colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

}  // namespace

CPromptDlg::CPromptDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setFixedSize(PromptSize);
    m_Background = LoadBitmap(PromptBackgroundBitmapId);

    m_pText = new QLabel(this);
    m_pText->setObjectName(QStringLiteral("control%1").arg(IdPromptText));
    m_pText->setGeometry(ToQRect(PromptTextRect));
    m_pText->setTextFormat(Qt::PlainText);
    m_pText->setWordWrap(true);
    m_pText->setAlignment(Qt::AlignCenter);
    QFont font = m_pText->font();
    font.setPixelSize(TextFontPixels);
    m_pText->setFont(font);
    QPalette palette = m_pText->palette();
    palette.setColor(QPalette::WindowText, ToQColor(PromptTextColour));
    palette.setColor(QPalette::Window, ToQColor(PromptTextBackground));
    m_pText->setPalette(palette);
    // Without this the label would not paint its Window colour and the background picture would
    // show through.
    m_pText->setAutoFillBackground(true);

    new CBackgroundDrag(this);
}

void CPromptDlg::SetPosition(int x, int y)
{
    m_Position = QPoint(x, y);
}

void CPromptDlg::SetText(const std::wstring& text)
{
    m_Text = text;
}

void CPromptDlg::SetMode(int mode)
{
    m_Mode = mode;
}

// Showing the dialog, by exec() too, comes through here. The flag is set before the set-up runs,
// so hiding and showing again cannot create a second set of buttons.
void CPromptDlg::setVisible(bool visible)
{
    if (visible && !m_Initialised) {
        m_Initialised = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void CPromptDlg::OnInitDialog()
{
    setGeometry(QRect(m_Position, PromptSize));
    // OK first, so it comes first in the focus order and has the focus at the start.
    if (m_Mode == PromptFormOkCancel) {
        m_pOkButton = CreateButton(PromptOkBitmapNumber, ToQRect(PromptOkRectTwoButtons), IdPromptOk);
        m_pCancelButton = CreateButton(PromptCancelBitmapNumber, ToQRect(PromptCancelRect), IdPromptCancel);
    } else {
        // Any mode but PromptFormOkCancel ends here, and m_pCancelButton stays null.
        m_pOkButton = CreateButton(PromptOkBitmapNumber, ToQRect(PromptOkRectAlone), IdPromptOk);
    }
    m_pOkButton->setFocus();
    m_pText->setText(QString::fromStdWString(m_Text));
}

CButtonEx* CPromptDlg::CreateButton(unsigned bitmapNumber, const QRect& rect, int id)
{
    const unsigned normal = LocalizedBitmapId(bitmapNumber);
    auto* button = new CButtonEx(this);
    // The second picture's id lies two above the normal one: if normal is 200, the ids passed are
    // 200, 202 and 200.
    button->SetBitmaps(normal, normal + 2, normal);
    button->Create(rect, this, id);
    connect(button, &CButtonEx::clicked, this, [this, id] { OnCommand(id); });
    return button;
}

void CPromptDlg::OnCommand(int id)
{
    if (id == IdPromptOk)
        done(PromptOk);
    else if (id == IdPromptCancel || id == IdPromptCancelCommand)
        done(PromptCancel);
}

void CPromptDlg::accept()
{
    done(PromptOk);
}

// QDialog calls this for Esc and when a visible dialog is closed, so both give PromptCancel.
void CPromptDlg::reject()
{
    done(PromptCancel);
}

void CPromptDlg::paintEvent(QPaintEvent*)
{
    if (m_Background.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_Background);
}

void CPromptDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter means OK whichever button has the focus (the buttons are not default buttons);
    // Esc cancels through QDialog; Alt+F4 closes even without a window manager.
    if (IsEnterKey(*event)) {
        accept();
        return;
    }
    if (IsCloseKey(*event)) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
