// The recorded calls of the socket's pending windows (PendingUiCalls.h).
#include "PendingUiCalls.h"

CPendingUiCalls& PendingUiCalls()
{
    static CPendingUiCalls calls;
    return calls;
}

void CPendingUiCalls::Record(const char* what, LPCSTR text, long a, long b)
{
    calls.push_back({what, text ? text : "", a, b});
}

CWnd* CPendingUiCalls::CreateTips(CWnd* /*parent*/)
{
    Record("CreateTips", nullptr);
    return new CWnd;
}

void CPendingUiCalls::DestroyTips(CWnd* tips)
{
    Record("DestroyTips", nullptr);
    delete tips;
}

void CPendingUiCalls::ShowTips(CWnd*, int width, int height) { Record("ShowTips", nullptr, width, height); }
void CPendingUiCalls::SetTitle(CWnd*, LPCSTR title) { Record("SetTitle", title); }
void CPendingUiCalls::Navigate(CWnd*, LPCSTR url) { Record("Navigate", url); }

