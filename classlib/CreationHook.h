// CreationHook: while one lives, the next window made on this thread is bound to the given
// object at HCBT_CREATEWND, before its first message, so the object's map sees WM_NCCREATE,
// WM_NCCALCSIZE and WM_CREATE. Nested creations (a window made inside WM_CREATE) work.
#pragma once
#include <windows.h>

class CWnd;

struct CreationHook {
    explicit CreationHook(CWnd* wnd);
    ~CreationHook();
    CreationHook(const CreationHook&) = delete;
    CreationHook& operator=(const CreationHook&) = delete;

private:
    static LRESULT CALLBACK Filter(int code, WPARAM wParam, LPARAM lParam);
    CWnd* previous;
    static thread_local CWnd* pending;
    static thread_local HHOOK hook;
    static thread_local int depth;
};
