// The message functions over the plain message box.
#include "MessageFunctions.h"

#include "CPlainMsgDlg.h"
#include "CWinApp.h"
#include "MessageBox.h"

namespace {

BOOL CALLBACK PostCancelMode(HWND child, LPARAM)
{
    ::PostMessageA(child, WM_CANCELMODE, 0, 0);
    return TRUE;
}

// The one place where the box is run: when SkinFlag() is set the skinned message box
// belongs here; until it exists every box is the plain one.
int RunBox(CPlainMsgDlg& box) { return int(box.DoModal()); }

}  // namespace

void CancelModes()
{
    CWnd* main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd()) ::EnumChildWindows(main->GetSafeHwnd(), PostCancelMode, 0);
}

int ShowTextMessage(LPCSTR text, UINT style, int seconds)
{
    // A redirected box (a test's recorder) gets the text and style instead of the dialog.
    if (IsMessageBoxRedirected()) return AfxMessageBox(text, style);
    CPlainMsgDlg box(text, style, seconds);
    return RunBox(box);
}

CString ResourceText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

CString FormatResourceText(UINT formatId, LPCSTR text)
{
    CString out;
    out.Format(ResourceText(formatId), text);
    return out;
}

int ShowIdMessage(UINT textId, UINT style, int seconds)
{
    return ShowTextMessage(ResourceText(textId), style, seconds);
}

int AskMessage(LPCSTR text, UINT style, int seconds, CString* outAnswer)
{
    CancelModes();
    CPlainMsgDlg box(text, style, seconds);
    box.m_bWantsAnswer = outAnswer != nullptr;
    box.m_bHideFirstAnswer = (style & 0x80000000u) != 0;
    if (RunBox(box) == -1) return -1;
    if (outAnswer) *outAnswer = box.m_answer1 + box.m_answer2;
    return box.ChosenResult();
}

int SafeTextMessage(LPCSTR text, UINT style, int seconds)
{
    CancelModes();
    return ShowTextMessage(text, style, seconds);
}

int SafeIdMessage(UINT textId, UINT style, int seconds)
{
    CancelModes();
    return ShowIdMessage(textId, style, seconds);
}
