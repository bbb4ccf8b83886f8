#pragma once
// Resource ids shared by the resource script (update.rc) and the window code. Plain defines:
// the resource compiler reads this file too.

// Dialog templates.
#define IDD_UPDATE_DIALOG 102
#define IDD_PROMPT 111

// Main window controls.
#define IDC_INSTRUCTIONS 115
#define IDC_STATUS_LINE 116
#define IDC_PROGRESS 119
#define IDC_UPDATE_BUTTON 123

// Prompt controls and commands.
#define IDC_PROMPT_TEXT 114
#define IDC_PROMPT_OK 124
#define IDC_PROMPT_CANCEL 127
#define IDC_PROMPT_CANCEL_COMMAND 128

// Pictures.
#define IDI_APP_ICON 110
#define IDB_PROMPT_BACKGROUND 134
#define IDB_OK_EN 4010
#define IDB_OK_HOVER_EN 4012
#define IDB_CANCEL_EN 4013
#define IDB_CANCEL_HOVER_EN 4015
#define IDB_OK_JA 5010
#define IDB_OK_HOVER_JA 5012
#define IDB_CANCEL_JA 5013
#define IDB_CANCEL_HOVER_JA 5015
