// The one road of message boxes, and its replaceable handler.
#include "MessageBox.h"

#include "CString.h"
#include "CWinApp.h"
#include "CWnd.h"

namespace {
int SystemMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return ::MessageBoxA(owner, text, caption, type);
}
MessageBoxHandler currentHandler = SystemMessageBox;
}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    MessageBoxHandler previous = currentHandler;
    currentHandler = handler ? handler : SystemMessageBox;
    return previous;
}

BOOL IsMessageBoxRedirected() { return currentHandler != SystemMessageBox; }

int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return currentHandler(owner, text, caption, type);
}

int AfxMessageBox(LPCSTR text, UINT type, UINT /*helpId*/)
{
    CWinApp* app = AfxGetApp();
    HWND owner = nullptr;
    if (app && app->m_pMainWnd)
        owner = app->m_pMainWnd->GetSafeHwnd();
    if (!owner)
        owner = ::GetActiveWindow();
    const char* caption = app && app->m_pszAppName ? app->m_pszAppName : "";
    return ShowMessageBox(owner, text, caption, type);
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId)
{
    CString text;
    text.LoadString(textId);
    return AfxMessageBox(text, type, helpId);
}
