// Finding the game's windows from another process: its main window by title and size, and
// the message boxes and dialogs that a program shows, with their texts and buttons; keys
// posted to them. Every wait is bounded.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Visible top-level windows of any process whose title is title and whose outer size is
// width x height (0: any), in the system's z order.
struct TopWindowSearch {
    const char* title;
    int width, height;
    std::vector<HWND> found;
};
inline BOOL CALLBACK MatchTopWindow(HWND hwnd, LPARAM param)
{
    auto& s = *reinterpret_cast<TopWindowSearch*>(param);
    if (!::IsWindowVisible(hwnd))
        return TRUE;
    char text[256] = {};
    ::GetWindowTextA(hwnd, text, sizeof text);
    if (std::string(text) != s.title)
        return TRUE;
    RECT r;
    ::GetWindowRect(hwnd, &r);
    if ((s.width && r.right - r.left != s.width) || (s.height && r.bottom - r.top != s.height))
        return TRUE;
    s.found.push_back(hwnd);
    return TRUE;
}
inline std::vector<HWND> FindTopWindows(const char* title, int width, int height)
{
    TopWindowSearch search{title, width, height, {}};
    ::EnumWindows(MatchTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Waits until count such windows show; the windows found, fewer on time-out.
inline std::vector<HWND> WaitForTopWindows(const char* title, int width, int height, size_t count, DWORD timeoutMs)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        std::vector<HWND> found = FindTopWindows(title, width, height);
        if (found.size() >= count || ::GetTickCount() - start >= timeoutMs)
            return found;
        ::Sleep(50);
    }
}

// The process that made the window; 0 when the window has gone.
inline DWORD WindowProcessId(HWND hwnd)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

// The visible dialog-class (#32770) top-level windows, message boxes among them, of the
// process processId, or of every process for 0: test programs that run beside one another
// share the desktop, and another's box may show the same text.
struct DialogSearch {
    DWORD processId;
    std::vector<HWND> found;
};
inline BOOL CALLBACK CollectDialog(HWND hwnd, LPARAM param)
{
    auto& s = *reinterpret_cast<DialogSearch*>(param);
    char cls[64] = {};
    ::GetClassNameA(hwnd, cls, sizeof cls);
    if (::IsWindowVisible(hwnd) && std::string(cls) == "#32770" &&
        (!s.processId || WindowProcessId(hwnd) == s.processId))
        s.found.push_back(hwnd);
    return TRUE;
}
inline std::vector<HWND> FindDialogs(DWORD processId = 0)
{
    DialogSearch search{processId, {}};
    ::EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The caption and the texts of the dialog's static children, joined by new lines.
inline BOOL CALLBACK AppendStaticText(HWND child, LPARAM param)
{
    char cls[32] = {};
    ::GetClassNameA(child, cls, sizeof cls);
    if (lstrcmpiA(cls, "Static") != 0)
        return TRUE;
    char buffer[1024] = {};
    ::GetWindowTextA(child, buffer, sizeof buffer);
    auto& t = *reinterpret_cast<std::string*>(param);
    t += "\n";
    t += buffer;
    return TRUE;
}
inline std::string DialogText(HWND dialog)
{
    char caption[256] = {};
    ::GetWindowTextA(dialog, caption, sizeof caption);
    std::string text = caption;
    ::EnumChildWindows(dialog, AppendStaticText, reinterpret_cast<LPARAM>(&text));
    return text;
}

// Waits for a dialog of the process (0: of any) whose text holds needle; NULL on time-out.
inline HWND WaitForDialogWith(const std::string& needle, DWORD timeoutMs, DWORD processId = 0)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        for (HWND dialog : FindDialogs(processId))
            if (DialogText(dialog).find(needle) != std::string::npos)
                return dialog;
        if (::GetTickCount() - start >= timeoutMs)
            return nullptr;
        ::Sleep(50);
    }
}

// Presses the dialog's button of that id as a click would: its command goes to the dialog.
inline bool PressDialogButton(HWND dialog, int id)
{
    HWND button = ::GetDlgItem(dialog, id);
    if (!button)
        return false;
    return ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(button)) != FALSE;
}

// The first push button of the dialog, for boxes whose button ids the test does not know.
inline BOOL CALLBACK TakeFirstButton(HWND child, LPARAM param)
{
    char cls[32] = {};
    ::GetClassNameA(child, cls, sizeof cls);
    if (lstrcmpiA(cls, "Button") != 0 || !::IsWindowVisible(child))
        return TRUE;
    *reinterpret_cast<int*>(param) = ::GetDlgCtrlID(child);
    return FALSE;
}
inline int FirstButtonId(HWND dialog)
{
    int id = 0;
    ::EnumChildWindows(dialog, TakeFirstButton, reinterpret_cast<LPARAM>(&id));
    return id;
}

// A key press posted to another program's window: down, then up, with the key's scan code.
inline void PostKeyPress(HWND target, WPARAM key)
{
    const LPARAM scan = LPARAM(::MapVirtualKeyA(UINT(key), 0)) << 16;
    ::PostMessageA(target, WM_KEYDOWN, key, 1 | scan);
    ::PostMessageA(target, WM_KEYUP, key, 1 | scan | (LPARAM(3) << 30));
}

// Waits until the window's thread has taken what was posted before: a thread answers a sent
// message each time it next looks for a message, so after a few answers the posts are
// handled. False when an answer does not come within 5 s.
inline bool SettleWindow(HWND window, int answers)
{
    DWORD_PTR result = 0;
    for (int i = 0; i < answers; ++i)
        if (!::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result))
            return false;
    return true;
}
