#include "qt/UpdateDlg.h"

#include "app/InstructionFont.h"
#include "app/PromptLayout.h"
#include "app/WindowTexts.h"
#include "common/Texts.h"
#include "qt/AppResources.h"
#include "qt/BackgroundDrag.h"
#include "qt/MainDialogTemplate.h"
#include "qt/MainWindowKeys.h"
#include "qt/PromptDlg.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QThread>

CUpdateDlg* MainDialog = nullptr;

namespace {

constexpr unsigned IconId = 110;

QString ControlName(int id)
{
    return QStringLiteral("control%1").arg(id);
}

// The instruction font's height is that of the whole character cell. Qt sizes fonts by
// the em, so take the largest pixel size whose ascent plus descent fits the cell.
QFont MakeInstructionFont()
{
    QFont font(QString::fromWCharArray(InstructionFont.face));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    for (int pixels = InstructionFont.cellHeight; pixels > 1; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() <= InstructionFont.cellHeight)
            break;
    }
    return font;
}

}  // namespace

CUpdateDlg::CUpdateDlg(const AppSeams& seams)
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
    , m_GuiCaller(this)
    , m_App(seams, *this)
{
    InitAppResources();
    m_hIcon = QIcon(IconPath(IconId));
    MainDialog = this;
    CreateControls();
    OnInitDialog();
}

CUpdateDlg::~CUpdateDlg()
{
    EndWorkers();
    // The watcher stops with the application; nothing may watch its descriptor by then.
    delete m_pDeviceNotifier;
    m_pDeviceNotifier = nullptr;
    if (MainDialog == this)
        MainDialog = nullptr;
}

// The controls of the main window's template, in its order (which is the focus order).
void CUpdateDlg::CreateControls()
{
    setFixedSize(DialogUnitsToPixels(MainDialogSize).size());
    QFont templateFont(QString::fromUtf8(TemplateFontFace));
    templateFont.setPixelSize(TemplateFontPixels);
    setFont(templateFont);

    auto* statusLine = new QLabel(this);
    statusLine->setGeometry(DialogUnitsToPixels(StatusLineRect));
    statusLine->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    statusLine->setTextFormat(Qt::PlainText);
    statusLine->setObjectName(ControlName(IdStatusLine));

    auto* instructions = new QLabel(this);
    instructions->setGeometry(DialogUnitsToPixels(InstructionsRect));
    instructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    instructions->setTextFormat(Qt::PlainText);
    instructions->setWordWrap(true);
    instructions->setObjectName(ControlName(IdInstructions));

    auto* progress = new QProgressBar(this);
    progress->setGeometry(DialogUnitsToPixels(ProgressRect));
    progress->setTextVisible(false);
    progress->setObjectName(ControlName(IdProgress));

    auto* updateButton = new QPushButton(QString::fromUtf8(UpdateButtonCaption), this);
    updateButton->setGeometry(DialogUnitsToPixels(UpdateButtonRect));
    updateButton->setAutoDefault(false);
    updateButton->setEnabled(false);
    updateButton->setObjectName(ControlName(IdUpdateButton));
    connect(updateButton, &QPushButton::clicked, this, [this] { OnUpdateButton(); });

    new CMainWindowKeys(this);
    new CBackgroundDrag(this);
}

void CUpdateDlg::OnInitDialog()
{
    setWindowIcon(m_hIcon);

    m_pStatusLine = findChild<QLabel*>(ControlName(IdStatusLine));
    m_pInstructions = findChild<QLabel*>(ControlName(IdInstructions));
    m_pProgress = findChild<QProgressBar*>(ControlName(IdProgress));
    m_pUpdateButton = findChild<QPushButton*>(ControlName(IdUpdateButton));

    // The texts break lines with CR LF; a label breaks them at LF alone.
    m_pInstructions->setText(
        QString::fromStdWString(LoadText(TextInstructions)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    m_pProgress->setRange(0, static_cast<int>(ProgressMaximum));
    m_pProgress->setValue(0);
    m_pProgressRelay = std::make_unique<CProgressRelay>(*m_pProgress);

    setWindowTitle(QString::fromStdWString(MainWindowTitle(LoadText(TextAppName))));

    // The application reset the update context when it was made; now the first device check.
    m_App.Start(this);

    m_pInstructions->setFont(MakeInstructionFont());
}

void CUpdateDlg::BeginClosing()
{
    m_pProgressRelay->Stop();
    m_GuiCaller.BeginClosing();
}

void CUpdateDlg::EndWorkers()
{
    BeginClosing();
    m_App.Close();
}

void CUpdateDlg::done(int result)
{
    EndWorkers();
    QDialog::done(result);
}

void CUpdateDlg::closeEvent(QCloseEvent* event)
{
    EndWorkers();
    QDialog::closeEvent(event);
}

void CUpdateDlg::ListenForDeviceChanges(IDeviceWatcher& watcher)
{
    // The notifier belongs to the GUI thread; a registration made elsewhere is handed over
    // without waiting for it.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, &watcher] { ListenForDeviceChanges(watcher); }, Qt::QueuedConnection);
        return;
    }
    delete m_pDeviceNotifier;
    m_pDeviceNotifier = nullptr;
    m_pWatcher = &watcher;
    if (watcher.Descriptor() < 0)
        return;
    m_pDeviceNotifier = new QSocketNotifier(watcher.Descriptor(), QSocketNotifier::Read, this);
    connect(m_pDeviceNotifier, &QSocketNotifier::activated, this, [this] { TakeDeviceEvents(); });
}

void CUpdateDlg::TakeDeviceEvents()
{
    if (m_pWatcher == nullptr)
        return;
    for (const std::uint32_t event : m_pWatcher->TakeEvents())
        OnDeviceChange(event, 0);
}

bool CUpdateDlg::OnDeviceChange(std::uint32_t eventType, std::uintptr_t /*eventData*/)
{
    // A closing window follows no device any more.
    if (!m_GuiCaller.IsClosing())
        m_App.OnDeviceChange(eventType);
    return true;
}

void CUpdateDlg::OnUpdateButton()
{
    m_App.OnUpdateButton();
}

int CUpdateDlg::ShowPrompt(std::wstring text, int form)
{
    return m_GuiCaller.Call<int>([this, text = std::move(text), form] { return RunPrompt(text, form); }, PromptCancel);
}

int CUpdateDlg::RunPrompt(const std::wstring& text, int form)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return PromptNotShown;
    const QRect window = frameGeometry();
    const QSize screenSize = screen->geometry().size();
    const PixelPoint position = PromptPosition(window.left(), window.top(), window.width(), window.height(),
                                               screenSize.width(), screenSize.height());
    CPromptDlg prompt;
    prompt.SetPosition(position.x, position.y);
    prompt.SetText(text);
    prompt.SetMode(form);
    return m_GuiCaller.RunModal(prompt);
}

void CUpdateDlg::ShowMessageBox(const std::wstring& text, const std::wstring& caption)
{
    m_GuiCaller.Call([this, text, caption] {
        QMessageBox box(QMessageBox::NoIcon, QString::fromStdWString(caption), QString::fromStdWString(text),
                        QMessageBox::Ok, this);
        m_GuiCaller.RunModal(box);
    });
}

std::optional<std::wstring> CUpdateDlg::ChooseFile(const std::wstring& filterText, const std::wstring& /*pattern*/,
                                                   const std::wstring& /*initialName*/,
                                                   const std::wstring& initialFolder)
{
    return m_GuiCaller.Call<std::optional<std::wstring>>(
        [this, filterText, initialFolder] { return RunFileDialog(filterText, initialFolder); }, std::nullopt);
}

std::optional<std::wstring> CUpdateDlg::RunFileDialog(const std::wstring& filterText, const std::wstring& initialFolder)
{
    // Qt's own chooser, so that closing the window can always reject it.
    QFileDialog chooser(this, QString(), QString::fromStdWString(initialFolder));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFile);
    // The filter text ends with its pattern in parentheses, which is where Qt reads it from.
    chooser.setNameFilter(QString::fromStdWString(filterText));
    if (m_GuiCaller.RunModal(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return std::nullopt;
    return chooser.selectedFiles().constFirst().toStdWString();
}

void CUpdateDlg::ShowUpdateButton(bool enabled)
{
    m_GuiCaller.Call([this, enabled] { m_pUpdateButton->setEnabled(enabled); });
}

void CUpdateDlg::ShowStatusLine(const StatusLine& line)
{
    m_GuiCaller.Call([this, line] {
        m_pStatusLine->setText(QString::fromStdWString(line.text));
        m_pStatusLine->setToolTip(QString::fromStdWString(line.tooltip));
    });
}

void CUpdateDlg::ShowProgress(const ProgressPosition& position)
{
    // Called for every chunk of the image: a blocking call here would make the stream wait for
    // the bar's repaint, so the position is published for the GUI thread instead.
    m_pProgressRelay->Publish(position.percent);
}

void CUpdateDlg::ShowPromptLater(std::wstring text, int form)
{
    QMetaObject::invokeMethod(
        this, [this, text = std::move(text), form] { ShowPrompt(text, form); }, Qt::QueuedConnection);
}
