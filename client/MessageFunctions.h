// The framework's message functions: message boxes with an optional countdown, links and
// answers (CPlainMsgDlg, or CKOMsgBoxDlg when the skin flag is set), and CancelModes before a box that may appear in
// the middle of the user's work. Each returns the dialog result of the button (or -1 when the box could not be made).
#pragma once
#include <windows.h>

#include <vector>

#include "CString.h"

// A string of the program's resources, empty when it is missing; and one whose single %s
// takes text (an argument, never a format).
CString ResourceText(UINT id);
CString FormatResourceText(UINT formatId, LPCSTR text);

int ShowTextMessage(LPCSTR text, UINT style, int seconds);
int ShowIdMessage(UINT textId, UINT style, int seconds);
// outAnswer (may be NULL) receives the first answer followed by the second; empty when both
// are. Bit 31 of style hides the first answer field.
int AskMessage(LPCSTR text, UINT style, int seconds, CString* outAnswer);
int SafeTextMessage(LPCSTR text, UINT style, int seconds);
int SafeIdMessage(UINT textId, UINT style, int seconds);
inline int ShowTextBox(LPCSTR text, UINT style) { return ShowTextMessage(text, style, 0); }
inline int ShowIdBox(UINT textId, UINT style) { return ShowIdMessage(textId, style, 0); }

// Posts WM_CANCELMODE to every child window of the main window: menus close, captures end.
void CancelModes();

// The top-level windows of the calling thread as they stand now.
std::vector<HWND> ThreadTopWindows();
// Ends every modal dialog and message box of the calling thread that is not among before,
// with result 0 (no button was pressed), and hides it at once; its modal loop returns as soon
// as control comes back to it. Modeless windows (status and tips windows) stay. The count.
int EndBoxesOpenedSince(const std::vector<HWND>& before);
