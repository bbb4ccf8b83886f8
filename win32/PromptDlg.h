#pragma once
// The tool's own modal prompt (template 111): a 300 x 127 panel with one text, white on
// dark red, and either OK alone or OK and Cancel as picture buttons. It runs on the thread
// that asks for it, owned by the main window.
#include "win32/ButtonEx.h"

#include <windows.h>

#include <memory>
#include <string>

class CModalGuard;

class CPromptDlg {
public:
    CPromptDlg();
    // Deletes the buttons and the text's brush.
    ~CPromptDlg();
    CPromptDlg(const CPromptDlg&) = delete;
    CPromptDlg& operator=(const CPromptDlg&) = delete;

    void SetPosition(int x, int y);  // screen position of the top-left corner
    void SetText(const std::wstring& text);
    void SetMode(int mode);  // 1: OK and Cancel; any other value: OK alone

    // Runs the prompt modally, owned by owner: 1 (OK), 2 (Cancel or closed), or -1 when the
    // window cannot be created. With a guard, the prompt ends as Cancel at once if the guard
    // is closing by the time the window exists.
    INT_PTR DoModal(HWND owner, const CModalGuard* guard = nullptr);

    CButtonEx* OkButton() const { return m_pOkButton.get(); }
    CButtonEx* CancelButton() const { return m_pCancelButton.get(); }

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnInitDialog();
    std::unique_ptr<CButtonEx> CreateButton(unsigned bitmapNumber, const RECT& rect, int id);
    void OnCommand(int id);
    void PaintBackground(HDC dc) const;

    HWND m_hWnd = nullptr;
    const CModalGuard* m_pGuard = nullptr;
    std::unique_ptr<CButtonEx> m_pOkButton;
    std::unique_ptr<CButtonEx> m_pCancelButton;  // only in the OK-and-Cancel form
    POINT m_Position{0, 0};
    std::wstring m_Text;
    int m_Mode = 0;
    HBRUSH m_TextBrush = nullptr;
    HBITMAP m_Background = nullptr;
};
