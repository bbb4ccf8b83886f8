/*
 * Shows a modal prompt with one or two picture buttons over a background bitmap. The Set methods
 * only store values that OnInitDialog reads, so they belong before DoModal. DoModal passes the
 * object to DialogProc, which keeps it in the window's user slot and forwards messages to
 * OnMessage. Buttons, Enter, Esc and WM_CLOSE lead to EndDialog, whose value DoModal returns.
 */
#include "win32/PromptDlg.h"

#include "app/PromptLayout.h"
#include "app/UserDialogs.h"
#include "common/Texts.h"
#include "win32/ModalGuard.h"
#include "win32/ResourceIds.h"

namespace {

constexpr COLORREF ToColorRef(Rgb colour)
{
    return RGB(colour.red, colour.green, colour.blue);
}

constexpr RECT ToRect(PixelRect r)
{
    return RECT{r.left, r.top, r.right, r.bottom};
}

constexpr COLORREF TextColour = ToColorRef(PromptTextColour);
constexpr COLORREF TextBackground = ToColorRef(PromptTextBackground);

// Moving by the surface: the system's move command with the low bits that mark a move
// started by the mouse on the client area.
constexpr WPARAM MoveByMouse = 0xF011;

}  // namespace

CPromptDlg::CPromptDlg()
{
    m_TextBrush = CreateSolidBrush(TextBackground);
    m_Background = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_PROMPT_BACKGROUND),
                                                   IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

CPromptDlg::~CPromptDlg()
{
    m_pOkButton.reset();
    m_pCancelButton.reset();
    if (m_TextBrush != nullptr)
        DeleteObject(m_TextBrush);
    if (m_Background != nullptr)
        DeleteObject(m_Background);
}

void CPromptDlg::SetPosition(int x, int y)
{
    m_Position = POINT{x, y};
}

void CPromptDlg::SetText(const std::wstring& text)
{
    m_Text = text;
}

void CPromptDlg::SetMode(int mode)
{
    m_Mode = mode;
}

INT_PTR CPromptDlg::DoModal(HWND owner, const CModalGuard* guard)
{
    m_pGuard = guard;
    // Blocks until EndDialog, so the pointer passed here stays valid for the dialog's life. If the
    // dialog cannot be made, the system's failure value (0 or -1) is returned instead of an
    // answer.
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PROMPT), owner, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CPromptDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CPromptDlg* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CPromptDlg*>(lParam);
        self->m_hWnd = window;
        SetWindowLongPtrW(window, DWLP_USER, lParam);
    } else {
        // Messages such as WM_SETFONT arrive before WM_INITDIALOG, while the slot is still zero;
        // they get FALSE and so the default handling.
        self = reinterpret_cast<CPromptDlg*>(GetWindowLongPtrW(window, DWLP_USER));
    }
    return self == nullptr ? FALSE : self->OnMessage(message, wParam, lParam);
}

INT_PTR CPromptDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(m_hWnd, IDC_PROMPT_TEXT)) {
            const HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, TextColour);
            SetBkColor(dc, TextBackground);
            // This message's answer is returned directly, not through DWLP_MSGRESULT. The brush
            // fills the control and SetBkColor the cells behind the letters, so both use the same
            // colour. The brush stays owned by this object.
            return reinterpret_cast<INT_PTR>(m_TextBrush);
        }
        return FALSE;  // every other control keeps the default colours
    case WM_ERASEBKGND:
        // Without a bitmap the dialog erases itself in the default way.
        if (m_Background == nullptr)
            return FALSE;
        PaintBackground(reinterpret_cast<HDC>(wParam));
        // For this message TRUE from a dialog procedure only means "handled"; the sender reads the
        // actual result from this slot.
        SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // The parent receives WM_DRAWITEM for its buttons, so the item's window tells which one to
        // draw. A prompt with OK alone may have no Cancel object, hence the null check.
        for (CButtonEx* button : {m_pOkButton.get(), m_pCancelButton.get()})
            if (button != nullptr && button->Window() == item.hwndItem) {
                button->DrawItem(item);
                SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, TRUE);
                return TRUE;
            }
        return FALSE;
    }
    case WM_LBUTTONDOWN:
        // Dragging by any point of the surface moves the prompt.
        SendMessageW(m_hWnd, WM_SYSCOMMAND, MoveByMouse, 0);
        return TRUE;
    case WM_CLOSE:
        EndDialog(m_hWnd, PromptCancel);
        return TRUE;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CPromptDlg::OnInitDialog()
{
    // Sets the size in pixels, replacing the template's, whose dialog units depend on the font.
    MoveWindow(m_hWnd, m_Position.x, m_Position.y, PromptWidth, PromptHeight, TRUE);
    // Any other mode gets OK alone, in its own place. Esc and WM_CLOSE still answer PromptCancel
    // there.
    if (m_Mode == PromptFormOkCancel) {
        m_pOkButton = CreateButton(PromptOkBitmapNumber, ToRect(PromptOkRectTwoButtons), IDC_PROMPT_OK);
        m_pCancelButton = CreateButton(PromptCancelBitmapNumber, ToRect(PromptCancelRect), IDC_PROMPT_CANCEL);
    } else {
        m_pOkButton = CreateButton(PromptOkBitmapNumber, ToRect(PromptOkRectAlone), IDC_PROMPT_OK);
    }
    const HWND text = GetDlgItem(m_hWnd, IDC_PROMPT_TEXT);
    const PixelRect textRect = PromptTextRect;
    MoveWindow(text, textRect.left, textRect.top, textRect.right - textRect.left, textRect.bottom - textRect.top,
               FALSE);
    SetWindowTextW(text, m_Text.c_str());
    // A window that closing has overtaken ends at once: nobody waits for its answer.
    if (m_pGuard != nullptr && m_pGuard->IsClosing())
        PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    return TRUE;
}

std::unique_ptr<CButtonEx> CPromptDlg::CreateButton(unsigned bitmapNumber, const RECT& rect, int id)
{
    const unsigned normal = LocalizedBitmapId(bitmapNumber);
    auto button = std::make_unique<CButtonEx>();
    // The hover picture's id lies two above the normal one, and disabled reuses the normal one: a
    // base of 200 loads 200, 202 and 200.
    button->SetBitmaps(normal, normal + 2, normal);
    // With the prompt as parent, the button's WM_DRAWITEM and WM_COMMAND reach OnMessage.
    button->Create(rect, m_hWnd, id);
    return button;
}

void CPromptDlg::OnCommand(int id)
{
    // IDOK and IDCANCEL are the dialog keys Enter and Esc.
    if (id == IDC_PROMPT_OK || id == IDOK)
        EndDialog(m_hWnd, PromptOk);
    else if (id == IDC_PROMPT_CANCEL || id == IDC_PROMPT_CANCEL_COMMAND || id == IDCANCEL)
        EndDialog(m_hWnd, PromptCancel);
}

// Needs m_Background to be set, which OnMessage checks before calling.
void CPromptDlg::PaintBackground(HDC dc) const
{
    const HDC memory = CreateCompatibleDC(dc);
    if (memory == nullptr)
        return;
    const HGDIOBJ previous = SelectObject(memory, m_Background);
    BitBlt(dc, 0, 0, PromptWidth, PromptHeight, memory, 0, 0, SRCCOPY);
    // Selecting the old object back frees the bitmap, so the next erase can select it again and
    // the destructor can delete it.
    SelectObject(memory, previous);
    DeleteDC(memory);
}
