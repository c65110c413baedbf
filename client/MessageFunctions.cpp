// The message functions over the plain message box, or the skinned one with the skin flag.
#include "MessageFunctions.h"

#include <algorithm>

#include "CKOMsgBoxDlg.h"
#include "CPlainMsgDlg.h"
#include "CWinApp.h"
#include "ClientEnv.h"
#include "MessageBox.h"

namespace {

BOOL CALLBACK PostCancelMode(HWND child, LPARAM)
{
    ::PostMessageA(child, WM_CANCELMODE, 0, 0);
    return TRUE;
}

// Runs a box that may want answers: the chosen result, and the answers joined.
template <class Box>
int RunAskBox(Box& box, UINT style, CString* outAnswer)
{
    box.m_bWantsAnswer = outAnswer != nullptr;
    box.m_bHideFirstAnswer = (style & 0x80000000u) != 0;
    if (box.DoModal() == -1)
        return -1;
    if (outAnswer)
        *outAnswer = box.m_answer1 + box.m_answer2;
    return box.ChosenResult();
}

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM param)
{
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

bool IsDialogWindow(HWND hwnd)
{
    char name[16] = {};
    ::GetClassNameA(hwnd, name, sizeof name);
    return lstrcmpA(name, "#32770") == 0;
}

}  // namespace

std::vector<HWND> ThreadTopWindows()
{
    std::vector<HWND> found;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

int EndBoxesOpenedSince(const std::vector<HWND>& before)
{
    int ended = 0;
    for (HWND hwnd : ThreadTopWindows()) {
        if (std::find(before.begin(), before.end(), hwnd) != before.end() || !IsDialogWindow(hwnd) ||
            !::IsWindowVisible(hwnd))
            continue;
        if (CWnd* object = CWnd::FromHandlePermanent(hwnd)) {
            auto* dialog = dynamic_cast<CDialog*>(object);
            if (!dialog || !dialog->IsModalRunning())
                continue;
            dialog->EndDialog(0);
        } else {
            ::EndDialog(hwnd, 0);  // the system's message box
        }
        ::ShowWindow(hwnd, SW_HIDE);
        ++ended;
    }
    return ended;
}

void CancelModes()
{
    CWnd* main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd())
        ::EnumChildWindows(main->GetSafeHwnd(), PostCancelMode, 0);
}

int ShowTextMessage(LPCSTR text, UINT style, int seconds)
{
    // A redirected box (a test's recorder) gets the text and style instead of the dialog.
    if (IsMessageBoxRedirected())
        return AfxMessageBox(text, style);
    if (SkinFlag()) {
        CKOMsgBoxDlg box(text, style, seconds);
        return int(box.DoModal());
    }
    CPlainMsgDlg box(text, style, seconds);
    return int(box.DoModal());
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
    if (SkinFlag()) {
        CKOMsgBoxDlg box(text, style, seconds);
        return RunAskBox(box, style, outAnswer);
    }
    CPlainMsgDlg box(text, style, seconds);
    return RunAskBox(box, style, outAnswer);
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
