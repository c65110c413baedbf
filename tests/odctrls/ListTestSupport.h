// Test support of the list controls: a dialog from an in-memory template that records what its
// children send it (commands, notifications with a copy of their record, scroll codes) and
// answers notifications and commands from per-code tables; a window's pixels read from its
// window DC into a 32-bit DIB; real input (cursor, buttons, wheel, held keys) through
// SetCursorPos and SendInput, since the controls read GetCursorPos and GetAsyncKeyState.
#pragma once
#include <windows.h>

#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "BitmapUtil.h"
#include "CDialog.h"
#include "CursorInput.h"
#include "KeyInput.h"
#include "MessagePump.h"
#include "PixelCanvas.h"

// Item data as wide as a pointer, the top bit of its low 32 bits set: on x86-64 an address
// above 4 GiB, which a 32-bit field cuts and a sign-extended one changes; on i686 0xF2345678,
// above 2 GiB, which a list that takes a negative result for an error loses.
constexpr DWORD_PTR kWideItemData = DWORD_PTR(0x7FF6F2345678ull);

// A dialog template with no items: a visible pop-up without caption or frame, so that its
// window and client areas are the same.
inline std::vector<WORD> BlankDialogTemplate()
{
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);
    auto* t = reinterpret_cast<DLGTEMPLATE*>(words.data());
    t->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    t->dwExtendedStyle = WS_EX_TOOLWINDOW;
    t->cx = 100;
    t->cy = 100;
    return words;  // no menu, the default class, no title
}

struct RecordedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<BYTE> record;  // WM_NOTIFY: the first recordSize bytes of what lParam points at
};

class RecordingDialog : public CDialog {
public:
    // The dialog at (x, y) with a client area of w x h pixels, in the foreground.
    BOOL Make(int x, int y, int w, int h)
    {
        const std::vector<WORD> blank = BlankDialogTemplate();
        if (!CreateIndirect(blank.data()))
            return FALSE;
        ::SetWindowPos(m_hWnd, HWND_TOP, x, y, w, h, SWP_SHOWWINDOW);
        SetForegroundWindow();
        PumpFor(20);
        return TRUE;
    }
    ~RecordingDialog() override
    {
        if (m_hWnd)
            DestroyWindow();
    }

    std::vector<RecordedMessage> messages;
    std::map<UINT, LRESULT> notifyAnswers;   // by NMHDR code
    std::map<UINT, LRESULT> commandAnswers;  // by notification code
    size_t recordSize = sizeof(NMHDR);
    // Run for each scroll code after it is recorded (a parent that moves the bar, say).
    std::function<void(UINT message, UINT code, UINT value)> onScroll;

    void Clear() { messages.clear(); }
    std::vector<RecordedMessage> Of(UINT message) const
    {
        std::vector<RecordedMessage> found;
        for (const RecordedMessage& m : messages)
            if (m.message == message)
                found.push_back(m);
        return found;
    }
    size_t Count(UINT message) const { return Of(message).size(); }
    // The notification codes of the WM_COMMAND messages from control id, in order.
    std::vector<UINT> CommandCodes(UINT id) const
    {
        std::vector<UINT> codes;
        for (const RecordedMessage& m : Of(WM_COMMAND))
            if (LOWORD(m.wParam) == id)
                codes.push_back(HIWORD(m.wParam));
        return codes;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_HSCROLL:
        case WM_VSCROLL:
            messages.push_back({message, wParam, lParam, {}});
            if (onScroll)
                onScroll(message, LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_COMMAND: {
            messages.push_back({message, wParam, lParam, {}});
            auto answer = commandAnswers.find(HIWORD(wParam));
            if (answer != commandAnswers.end())
                return answer->second;
            break;
        }
        case WM_NOTIFY: {
            const auto* bytes = reinterpret_cast<const BYTE*>(lParam);
            messages.push_back({message, wParam, lParam, std::vector<BYTE>(bytes, bytes + recordSize)});
            auto answer = notifyAnswers.find(reinterpret_cast<const NMHDR*>(lParam)->code);
            return answer != notifyAnswers.end() ? answer->second : 0;
        }
        default: break;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

// What the message loop does with a message: offered up the window tree (PreTranslateMessage),
// then dispatched unless taken; then a short pump.
inline void DeliverAsLoop(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg = {hwnd, message, wParam, lParam, GetTickCount(), {0, 0}};
    GetCursorPos(&msg.pt);
    if (!WalkPreTranslateTree(&msg))
        DispatchMessageA(&msg);
    PumpFor(20);
}

// A window's pixels as its window DC shows them, in window coordinates.
class WindowPixels {
public:
    explicit WindowPixels(HWND hwnd)
    {
        RECT r;
        GetWindowRect(hwnd, &r);
        width = r.right - r.left;
        height = r.bottom - r.top;
        HDC source = GetWindowDC(hwnd);
        HDC mem = CreateCompatibleDC(source);
        void* bits = nullptr;
        HBITMAP dib = CreateTopDownDIBSection(width, height, 32, &bits);
        HGDIOBJ old = SelectObject(mem, dib);
        BitBlt(mem, 0, 0, width, height, source, 0, 0, SRCCOPY);
        GdiFlush();
        pixels.assign(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + width * height);
        SelectObject(mem, old);
        DeleteObject(dib);
        DeleteDC(mem);
        ReleaseDC(hwnd, source);
    }
    COLORREF At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return CLR_INVALID;
        const DWORD p = pixels[size_t(y) * width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    int width = 0, height = 0;

private:
    std::vector<DWORD> pixels;
};

// Real input. The cursor goes to a point of a window's client area; buttons, wheel and keys
// are sent as the user's, then the queue is pumped a little so that they arrive.
inline POINT MoveCursorTo(HWND hwnd, POINT client)
{
    POINT screen = client;
    ClientToScreen(hwnd, &screen);
    MoveCursor(screen.x, screen.y);
    INPUT move = {};
    move.type = INPUT_MOUSE;
    move.mi.dwFlags = MOUSEEVENTF_MOVE;
    SendInput(1, &move, sizeof move);
    PumpFor(20);
    return screen;
}

inline void SendMouse(DWORD flags, DWORD data = 0)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.mouseData = data;
    SendInput(1, &in, sizeof in);
    PumpFor(20);
}

inline void LeftDown() { SendMouse(MOUSEEVENTF_LEFTDOWN); }
inline void LeftUp() { SendMouse(MOUSEEVENTF_LEFTUP); }
inline void Wheel(int delta) { SendMouse(MOUSEEVENTF_WHEEL, DWORD(delta)); }

inline void SendKey(WORD key, bool down)
{
    InjectKeys({KeyEvent(key, !down)});
    PumpFor(20);
}

// A key held down while it lives (Shift or Ctrl for the wheel). Under Wine the key state
// does not always follow injected keys: a test checks Held() before it relies on it.
class HeldKey {
public:
    explicit HeldKey(WORD k) : key(k)
    {
        // Keys go to the foreground window's thread: the window holding the focus is brought
        // there first.
        if (HWND focus = GetFocus())
            SetForegroundWindow(GetAncestor(focus, GA_ROOT));
        SendKey(key, true);
        held = PumpUntil([&] { return GetAsyncKeyState(key) < 0; }, 1000);
    }
    bool Held() const { return held; }
    ~HeldKey()
    {
        SendKey(key, false);
        PumpUntil([&] { return GetAsyncKeyState(key) >= 0; }, 1000);
    }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

private:
    WORD key;
    bool held = false;
};
