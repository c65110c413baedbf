// Every message box of the program goes through ShowMessageBox, so that a test can put its
// own handler in place (SetMessageBoxHandler) and no test ever waits on a box.
#pragma once
#include <windows.h>

using MessageBoxHandler = int (*)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Returns the handler that was in place; NULL restores the system's MessageBox.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// TRUE while a handler of the program's own is in place (a test's recorder, say).
BOOL IsMessageBoxRedirected();

// Owned by the main window (or the active one), titled with the application's name.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// The text is a string of the resource module.
int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = UINT(-1));
