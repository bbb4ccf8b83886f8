#include "win32/UpdateDlg.h"

#include "app/InstructionFont.h"
#include "app/PromptLayout.h"
#include "app/WindowTexts.h"
#include "common/StringTable.h"
#include "common/Texts.h"
#include "win32/ClosingWait.h"
#include "win32/OpenFileRequest.h"
#include "win32/PromptDlg.h"
#include "win32/ResourceIds.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>

CUpdateDlg* MainDialog = nullptr;

namespace {

// Window messages of the main window's own.
constexpr UINT WmShowProgress = WM_APP + 1;  // the progress relay has a position
constexpr UINT WmListenToWatcher = WM_APP + 2;  // lParam: the watcher to take events from
constexpr UINT WmDeviceEvents = WM_APP + 3;  // the watcher holds events
constexpr UINT WmLaterPrompt = WM_APP + 4;  // a prompt the application asked for at start is due

// Moving by the surface: the system's move command with the low bits that mark a move
// started by the mouse on the client area.
constexpr WPARAM MoveByMouse = 0xF011;

// How often the closing window asks the workers' modal windows again to close.
constexpr DWORD CloseRoundMilliseconds = 50;

LanguageId SystemUiLanguage()
{
    return static_cast<LanguageId>(GetUserDefaultUILanguage());
}

HINSTANCE Instance()
{
    return GetModuleHandleW(nullptr);
}

// A string of the program's string table, whole (LoadStringW with a zero length hands out a
// pointer to the resource text itself).
std::wstring LoadStringResource(UINT id)
{
    const wchar_t* text = nullptr;
    const int length = LoadStringW(Instance(), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr)
        return {};
    return std::wstring(text, static_cast<std::size_t>(length));
}

// The open-file filter: the description (which ends with the pattern in parentheses), then
// the pattern; each part and the whole list end with a NUL.
std::wstring FilterList(const std::wstring& filterText, const std::wstring& pattern)
{
    std::wstring list = filterText;
    list.push_back(L'\0');
    list += pattern;
    list.push_back(L'\0');
    return list;  // the string's own terminator ends the list
}

// The seams with the window's own shutdown blocker.
AppSeams WithShutdownBlocker(AppSeams seams, IShutdownBlocker& blocker)
{
    seams.shutdownBlocker = &blocker;
    return seams;
}

bool IsIgnoredKey(WPARAM key)
{
    switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_MENU:
    case VK_ESCAPE:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_F1:
        return true;
    default:
        return false;
    }
}

}  // namespace

CUpdateDlg::CUpdateDlg(const AppSeams& seams)
    : m_Progress([this] { return m_hWnd != nullptr && PostMessageW(m_hWnd, WmShowProgress, 0, 0) != FALSE; })
    , m_App(WithShutdownBlocker(seams, m_SessionEndBlock), *this)
{
    // Every text of the tool, also those the workers and the drive copy show, follows the
    // system's UI language, as the window's own do.
    SetUiLanguageSource(SystemUiLanguage);
    m_hIcon = LoadIconW(Instance(), MAKEINTRESOURCEW(IDI_APP_ICON));
    MainDialog = this;
}

CUpdateDlg::~CUpdateDlg()
{
    EndWorkers();
    if (m_InstructionFont != nullptr)
        DeleteObject(m_InstructionFont);
    if (MainDialog == this)
        MainDialog = nullptr;
}

INT_PTR CUpdateDlg::DoModal()
{
    m_GuiThread = GetCurrentThreadId();
    m_Ended = false;
    const HWND window = CreateDialogParamW(Instance(), MAKEINTRESOURCEW(IDD_UPDATE_DIALOG), nullptr, DialogProc,
                                           reinterpret_cast<LPARAM>(this));
    if (window == nullptr)
        return -1;
    ShowWindow(window, SW_SHOW);

    // The dialog's own modal loop, with the pre-translation the window asks for.
    MSG message{};
    bool quit = false;
    while (!m_Ended) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            quit = got == 0;
            break;
        }
        if (PreTranslateMessage(message))
            continue;
        if (IsDialogMessageW(m_hWnd, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    EndWorkers();
    if (m_pWatcher != nullptr)
        m_pWatcher->SetEventsWaitingHandler({});
    DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    if (quit)
        PostQuitMessage(static_cast<int>(message.wParam));
    return IDCANCEL;
}

INT_PTR CALLBACK CUpdateDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CUpdateDlg* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CUpdateDlg*>(lParam);
        self->m_hWnd = window;
        SetWindowLongPtrW(window, DWLP_USER, lParam);
    } else {
        self = reinterpret_cast<CUpdateDlg*>(GetWindowLongPtrW(window, DWLP_USER));
    }
    return self == nullptr ? FALSE : self->OnMessage(message, wParam, lParam);
}

INT_PTR CUpdateDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_PAINT:
        if (!IsIconic(m_hWnd))
            return FALSE;
        OnPaint();
        return TRUE;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<INT_PTR>(m_hIcon);
    case WM_LBUTTONDOWN:
        OnLButtonDown(wParam, lParam);
        return TRUE;
    case WM_DEVICECHANGE:
        SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT,
                          OnDeviceChange(static_cast<std::uint32_t>(wParam), static_cast<std::uintptr_t>(lParam)));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_UPDATE_BUTTON && HIWORD(wParam) == BN_CLICKED) {
            OnUpdateButton();
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnClose();
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        OnClose();
        return TRUE;
    case WM_QUERYENDSESSION:
        SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, m_SessionEndBlock.SessionMayEnd());
        return TRUE;
    case WM_ENDSESSION:
        OnEndSession(wParam != FALSE);
        SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, 0);
        return TRUE;
    case CSessionEndBlock::Message:
        m_SessionEndBlock.OnMessage(wParam, lParam);
        return TRUE;
    case WmShowProgress:
        ShowProgress();
        return TRUE;
    case WmListenToWatcher:
        m_pWatcher = reinterpret_cast<IDeviceWatcher*>(lParam);
        TakeDeviceEvents();  // any that came before anyone listened
        return TRUE;
    case WmDeviceEvents:
        TakeDeviceEvents();
        return TRUE;
    case WmLaterPrompt:
        ShowDuePrompt();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CUpdateDlg::OnInitDialog()
{
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    m_pStatusLine = GetDlgItem(m_hWnd, IDC_STATUS_LINE);
    m_pInstructions = GetDlgItem(m_hWnd, IDC_INSTRUCTIONS);
    m_pProgress = GetDlgItem(m_hWnd, IDC_PROGRESS);
    m_pUpdateButton = GetDlgItem(m_hWnd, IDC_UPDATE_BUTTON);

    SetWindowTextW(m_pInstructions, LoadText(TextInstructions).c_str());

    SendMessageW(m_pProgress, PBM_SETRANGE, 0, MAKELPARAM(0, ProgressMaximum));
    SendMessageW(m_pProgress, PBM_SETPOS, 0, 0);

    SetWindowTextW(m_hWnd, MainWindowTitle(LoadText(TextAppName)).c_str());

    m_SessionEndBlock.Attach(m_hWnd);
    // The application reset the update context when it was made; now the first device check.
    m_App.Start(this);

    m_InstructionFont = CreateFontW(InstructionFont.cellHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | DEFAULT_PITCH,
                                    InstructionFont.face);
    SendMessageW(m_pInstructions, WM_SETFONT, reinterpret_cast<WPARAM>(m_InstructionFont), TRUE);
    return TRUE;
}

std::wstring CUpdateDlg::LoadText(int n)
{
    return LoadStringResource(static_cast<UINT>(StringIdFor(n, SystemUiLanguage())));
}

void CUpdateDlg::OnPaint()
{
    // Only while iconic: the icon centred in the client area.
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(m_hWnd, &paint);
    SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, m_hIcon);
    EndPaint(m_hWnd, &paint);
}

void CUpdateDlg::OnLButtonDown(WPARAM wParam, LPARAM lParam)
{
    // Dragging by any point of the background moves the window; the move loop returns when
    // the button is released.
    SendMessageW(m_hWnd, WM_SYSCOMMAND, MoveByMouse, 0);
    DefWindowProcW(m_hWnd, WM_LBUTTONDOWN, wParam, lParam);
}

BOOL CUpdateDlg::PreTranslateMessage(MSG& message)
{
    if (message.hwnd != m_hWnd && !IsChild(m_hWnd, message.hwnd) && message.hwnd != nullptr)
        return FALSE;
    switch (message.message) {
    case WM_NCLBUTTONDOWN:
        return FALSE;
    case WM_HOTKEY:
        return TRUE;
    case WM_KEYDOWN:
        return IsIgnoredKey(message.wParam) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

void CUpdateDlg::OnClose()
{
    EndWorkers();
    m_Ended = true;
}

void CUpdateDlg::OnEndSession(bool ending)
{
    // Windows ends the process soon after this returns: the update stops cleanly first.
    if (!ending)
        return;
    EndWorkers();
    m_Ended = true;
    // The message came sent, not posted: the dialog's loop looks at m_Ended once it has a
    // message to take.
    PostMessageW(m_hWnd, WM_NULL, 0, 0);
}

void CUpdateDlg::EndWorkers()
{
    if (m_WorkersEnded)
        return;
    m_WorkersEnded = true;
    m_Guard.BeginClosing();
    m_Guard.CloseOpenModals(m_hWnd);

    // The workers may be inside a window call onto this thread (EnableWindow, SetWindowTextW,
    // a modal window enabling its owner again): serve those while waiting for the workers.
    // Each round closes a modal window that appeared since the last one.
    RunServingSentCalls([this] { m_App.Close(); }, [this] { m_Guard.CloseOpenModals(m_hWnd); }, CloseRoundMilliseconds);
}

bool CUpdateDlg::OnGuiThread() const
{
    return GetCurrentThreadId() == m_GuiThread;
}

void CUpdateDlg::ListenForDeviceChanges(IDeviceWatcher& watcher)
{
    if (m_hWnd == nullptr)
        return;
    // The events are taken on the GUI thread: the watcher only says that some are waiting.
    const HWND window = m_hWnd;
    watcher.SetEventsWaitingHandler([window] { PostMessageW(window, WmDeviceEvents, 0, 0); });
    if (OnGuiThread())
        OnMessage(WmListenToWatcher, 0, reinterpret_cast<LPARAM>(&watcher));
    else
        PostMessageW(m_hWnd, WmListenToWatcher, 0, reinterpret_cast<LPARAM>(&watcher));
}

void CUpdateDlg::TakeDeviceEvents()
{
    if (m_pWatcher == nullptr)
        return;
    for (const std::uint32_t event : m_pWatcher->TakeEvents())
        OnDeviceChange(event, 0);
}

BOOL CUpdateDlg::OnDeviceChange(std::uint32_t eventType, std::uintptr_t /*eventData*/)
{
    // A closing window follows no device any more.
    if (Closing())
        return TRUE;
    m_App.OnDeviceChange(eventType);
    return TRUE;
}

void CUpdateDlg::OnUpdateButton()
{
    m_App.OnUpdateButton();
}

void CUpdateDlg::SetFileChooser(FileChooser chooser)
{
    m_FileChooser = std::move(chooser);
}

void CUpdateDlg::ShowProgress()
{
    const CProgressHandOver::Positions positions = m_Progress.Take();
    for (std::size_t i = 0; i < positions.count; ++i)
        SendMessageW(m_pProgress, PBM_SETPOS, positions.values[i], 0);
}

void CUpdateDlg::FlushProgress()
{
    if (!m_Progress.Pending() || m_hWnd == nullptr)
        return;
    if (OnGuiThread())
        ShowProgress();
    else
        SendMessageW(m_hWnd, WmShowProgress, 0, 0);
}

int CUpdateDlg::ShowPrompt(std::wstring text, int form)
{
    CModalGuard::Section section(m_Guard);
    if (!section.Open() || m_hWnd == nullptr)
        return PromptCancel;
    FlushProgress();
    RECT window{};
    GetWindowRect(m_hWnd, &window);
    const PixelPoint position =
        PromptPosition(window.left, window.top, window.right - window.left, window.bottom - window.top,
                       GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    CPromptDlg prompt;
    prompt.SetPosition(position.x, position.y);
    prompt.SetText(text);
    prompt.SetMode(form);
    const INT_PTR result = prompt.DoModal(m_hWnd, &m_Guard);
    return result == -1 ? PromptNotShown : static_cast<int>(result);
}

void CUpdateDlg::ShowMessageBox(const std::wstring& text, const std::wstring& caption)
{
    CModalGuard::Section section(m_Guard);
    if (!section.Open() || m_hWnd == nullptr)
        return;
    FlushProgress();
    MessageBoxW(m_hWnd, text.c_str(), caption.c_str(), MB_OK);
}

std::optional<std::wstring> CUpdateDlg::ChooseFile(const std::wstring& filterText, const std::wstring& pattern,
                                                   const std::wstring& initialName, const std::wstring& initialFolder)
{
    CModalGuard::Section section(m_Guard);
    if (!section.Open() || m_hWnd == nullptr)
        return std::nullopt;
    FlushProgress();
    if (m_FileChooser)
        return m_FileChooser(filterText, pattern, initialName, initialFolder);

    COpenFileRequest request(m_hWnd, FilterList(filterText, pattern), initialFolder, initialName);
    if (!GetOpenFileNameW(&request.Record()))
        return std::nullopt;
    return request.ChosenPath();
}

void CUpdateDlg::ShowUpdateButton(bool enabled)
{
    if (Closing() || m_pUpdateButton == nullptr)
        return;
    EnableWindow(m_pUpdateButton, enabled ? TRUE : FALSE);
}

void CUpdateDlg::ShowStatusLine(const StatusLine& line)
{
    if (Closing() || m_pStatusLine == nullptr)
        return;
    SetWindowTextW(m_pStatusLine, line.text.c_str());
}

void CUpdateDlg::ShowProgress(const ProgressPosition& position)
{
    m_Progress.Publish(position.percent);
}

void CUpdateDlg::ShowPromptLater(std::wstring text, int form)
{
    {
        std::lock_guard lock(m_LaterPromptsMutex);
        m_LaterPrompts.push_back({std::move(text), form});
    }
    if (m_hWnd != nullptr)
        PostMessageW(m_hWnd, WmLaterPrompt, 0, 0);
}

void CUpdateDlg::ShowDuePrompt()
{
    LaterPrompt prompt;
    {
        std::lock_guard lock(m_LaterPromptsMutex);
        if (m_LaterPrompts.empty())
            return;
        prompt = std::move(m_LaterPrompts.front());
        m_LaterPrompts.pop_front();
    }
    ShowPrompt(std::move(prompt.text), prompt.form);
}
