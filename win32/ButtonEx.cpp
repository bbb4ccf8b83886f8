/*
 * Turns a standard BUTTON window into a picture button by subclassing it. Create makes the window
 * and hooks SubclassProc, which hands its messages to OnMessage; there the hover and tracking
 * marks change and the window is invalidated. The repaint comes back through the parent's
 * WM_DRAWITEM to DrawItem, which picks a bitmap from the window style, the hover mark and the
 * mouse capture. The hook holds a raw pointer to the object, so the object must not move or die
 * while it is installed.
 */
#include "win32/ButtonEx.h"

#include <commctrl.h>

namespace {

constexpr UINT_PTR SubclassId = 1;
// WS_VISIBLE | WS_TABSTOP | BS_FLAT | BS_BITMAP | BS_OWNERDRAW, made a child of the parent.
constexpr DWORD ButtonStyle = 0x1001808B | WS_CHILD;

HBITMAP LoadPicture(UINT id)
{
    return static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

void Release(HBITMAP& bitmap)
{
    if (bitmap != nullptr)
        DeleteObject(bitmap);
    bitmap = nullptr;
}

}  // namespace

CButtonEx::~CButtonEx()
{
    // The hook goes first: a window that outlives this object would otherwise call into freed
    // memory. A window already destroyed is skipped.
    if (m_hWnd != nullptr && IsWindow(m_hWnd))
        RemoveWindowSubclass(m_hWnd, SubclassProc, SubclassId);
    Release(m_bmpNormal);
    Release(m_bmpHover);
    Release(m_bmpDisabled);
}

void CButtonEx::SetBitmaps(UINT normalId, UINT hoverId, UINT disabledId)
{
    Release(m_bmpNormal);
    Release(m_bmpHover);
    Release(m_bmpDisabled);
    m_bmpNormal = LoadPicture(normalId);
    m_bmpHover = LoadPicture(hoverId);
    m_bmpDisabled = LoadPicture(disabledId);
    BITMAP info{};
    // If the normal picture is missing, the size keeps its earlier value. At first that is 0 by 0,
    // and DrawItem then copies nothing, whatever the state.
    if (m_bmpNormal != nullptr && GetObjectW(m_bmpNormal, sizeof info, &info) != 0) {
        m_BitmapWidth = info.bmWidth;
        m_BitmapHeight = info.bmHeight;
    }
}

bool CButtonEx::Create(const RECT& rect, HWND parent, int id)
{
    m_hWnd = CreateWindowExW(0, L"BUTTON", L"", ButtonStyle, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             GetModuleHandleW(nullptr), nullptr);
    if (m_hWnd == nullptr)
        return false;
    PreSubclassWindow();
    return SetWindowSubclass(m_hWnd, SubclassProc, SubclassId, reinterpret_cast<DWORD_PTR>(this)) != FALSE;
}

void CButtonEx::PreSubclassWindow()
{
    const LONG_PTR style = GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    // The button type is a number in the low four bits, not a set of flags, so it is cleared
    // first: type 6 merged with BS_OWNERDRAW (0xB) would give 0xF.
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | BS_OWNERDRAW);
}

CButtonEx::Picture CButtonEx::CurrentPicture() const
{
    if ((GetWindowLongPtrW(m_hWnd, GWL_STYLE) & WS_DISABLED) != 0)
        return Picture::Disabled;
    // The mark alone is not enough: it stays 1 when the capture goes elsewhere, and is set on
    // button up before the pointer is captured again.
    if (m_bHover == 1 && GetCapture() == m_hWnd)
        return Picture::Hover;
    return Picture::Normal;
}

void CButtonEx::DrawItem(const DRAWITEMSTRUCT& item)
{
    GetClientRect(m_hWnd, &m_ClientRect);
    const Picture kind = CurrentPicture();
    const HBITMAP picture = kind == Picture::Disabled ? m_bmpDisabled
                            : kind == Picture::Hover  ? m_bmpHover
                                                      : m_bmpNormal;
    if (picture == nullptr)
        return;
    const HDC memory = CreateCompatibleDC(item.hDC);
    if (memory == nullptr)
        return;
    const HGDIOBJ previous = SelectObject(memory, picture);
    // A client rectangle starts at 0,0, so the sums are the bitmap's own width and height; nothing
    // is scaled.
    BitBlt(item.hDC, m_ClientRect.left, m_ClientRect.top, m_ClientRect.left + m_BitmapWidth,
           m_ClientRect.top + m_BitmapHeight, memory, 0, 0, SRCCOPY);
    // The picture must leave the memory context, or Release could not delete it later.
    SelectObject(memory, previous);
    DeleteDC(memory);
}

void CButtonEx::Redraw()
{
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

LRESULT CALLBACK CButtonEx::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                         DWORD_PTR self)
{
    // The last message a window receives; the hook comes off here, and the message still goes on
    // to the default handling.
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, SubclassProc, SubclassId);
    return reinterpret_cast<CButtonEx*>(self)->OnMessage(message, wParam, lParam);
}

LRESULT CButtonEx::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        // Down: the standard click tracking takes the capture, so the normal picture shows
        // while the button is held; up: hover again once the pointer moves.
        m_bHover = message == WM_LBUTTONUP ? 1 : 0;
        if (GetFocus() != m_hWnd)
            SetFocus(m_hWnd);
        // On button up the standard procedure sends the click to the parent from inside this call,
        // so the parent's handler has finished before the redraw.
        const LRESULT result = DefSubclassProc(m_hWnd, message, wParam, lParam);
        Redraw();
        return result;
    }
    case WM_MOUSEMOVE: {
        const LRESULT result = DefSubclassProc(m_hWnd, message, wParam, lParam);
        // Both conditions matter: a click ends with the capture released while m_bTracking is
        // still 1, and the next move must then take the else branch to capture again.
        if (m_bTracking == 1 && GetCapture() == m_hWnd) {
            GetClientRect(m_hWnd, &m_ClientRect);
            // Captured moves can lie left of or above the button, so the coordinates are signed:
            // 0xFFFB is -5, not 65531.
            const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            // Still inside, so no redraw. The right and bottom edges count as outside: at width
            // 100, x = 99 is in and 100 is out.
            if (PtInRect(&m_ClientRect, point))
                return result;
            m_bTracking = 0;
            ReleaseCapture();
            m_bHover = 0;
        } else {
            m_bTracking = 1;
            SetCapture(m_hWnd);
            m_bHover = 1;
        }
        Redraw();
        return result;
    }
    default:
        return DefSubclassProc(m_hWnd, message, wParam, lParam);
    }
}
