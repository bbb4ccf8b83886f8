#pragma once
// A push button that shows one of three pictures (normal, hover, disabled) and nothing else:
// no caption, no focus frame, no pressed picture. It draws itself when its parent passes
// on WM_DRAWITEM, and follows the pointer by capturing the mouse.
#include <windows.h>

class CButtonEx {
public:
    enum class Picture { Normal, Hover, Disabled };

    CButtonEx() = default;
    // Releases the three bitmaps.
    ~CButtonEx();
    CButtonEx(const CButtonEx&) = delete;
    CButtonEx& operator=(const CButtonEx&) = delete;

    // Loads the three bitmaps from the program's resources; an id that is not there leaves
    // that picture empty. The size of the normal picture is used for all three.
    void SetBitmaps(UINT normalId, UINT hoverId, UINT disabledId);

    // Creates the button window (owner-drawn, flat, visible, tab stop) in parent's client
    // area at rect, with an empty caption and the given control id. False on failure.
    bool Create(const RECT& rect, HWND parent, int id);

    // Makes a button window attached from a template draw itself as well.
    void PreSubclassWindow();

    // Draws the picture that fits the button's state.
    void DrawItem(const DRAWITEMSTRUCT& item);

    HWND Window() const { return m_hWnd; }
    bool Hover() const { return m_bHover != 0; }
    bool Tracking() const { return m_bTracking != 0; }

    // The picture DrawItem chooses now: disabled while the window is disabled, hover while
    // the button follows the pointer itself (it holds the capture), normal otherwise.
    Picture CurrentPicture() const;

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR self);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Redraw();

    HWND m_hWnd = nullptr;
    HBITMAP m_bmpNormal = nullptr;
    HBITMAP m_bmpHover = nullptr;
    HBITMAP m_bmpDisabled = nullptr;
    int m_BitmapWidth = 0;
    int m_BitmapHeight = 0;
    int m_bHover = 0;
    int m_bTracking = 0;
    RECT m_ClientRect{};
};
