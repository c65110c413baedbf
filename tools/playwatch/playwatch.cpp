// playwatch.exe: watches a play session for tools/play on a display without a user. It waits
// for the game's main windows (title and size), captures the first one shown into a .bmp file
// and asks every one to close (WM_CLOSE), as the user's Alt+F4 would.
//
// Usage: playwatch.exe --title TEXT --count N --screenshot FILE [--timeout-ms MS] [--play-ms MS]
// With --play-ms it first plays: each window in turn is brought to the front and gets the
// Enter key on the control that holds its focus (the start of a round), and the picture is
// taken that long afterwards, while the round runs. A window that refuses to close (a round
// still runs) is asked again every few seconds until it has gone or the time-out is reached.
// Exit code: 0 done; 1 the windows did not all show in time, or did not close; 2 bad
// arguments; 3 the picture could not be written.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BitmapUtil.h"
#include "GameWindows.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

bool Capture(HWND window, const char* path)
{
    RECT r;
    ::GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    HGLOBAL dib = BitmapToPackedDib(bitmap, BI_RGB, nullptr);
    const bool ok = dib && WriteDibFile(path, dib);
    if (dib)
        FreeGlobal(dib);
    ::DeleteObject(bitmap);
    return ok;
}

// The key as a user's press reaches the window's thread: to the control with the focus, once
// the window is in front.
void PressKey(HWND window, WPARAM key)
{
    ::SetForegroundWindow(window);
    const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
    GUITHREADINFO info = {};
    for (int i = 0; i < 300; ++i) {
        info.cbSize = sizeof info;
        if (::GetGUIThreadInfo(thread, &info) && info.hwndFocus && ::GetAncestor(info.hwndFocus, GA_ROOT) == window)
            break;
        info.hwndFocus = nullptr;
        ::Sleep(10);
    }
    PostKeyPress(info.hwndFocus ? info.hwndFocus : window, key);
    // Taken before another window comes to the front (the news of losing the focus would come
    // first).
    SettleWindow(window, 3);
}

bool AnyOpen(const std::vector<HWND>& windows)
{
    for (HWND w : windows)
        if (::IsWindow(w))
            return true;
    return false;
}

// Closes every window, asking again every 4 s (a refusal's box closes itself after 3 s).
bool CloseAll(const std::vector<HWND>& windows, DWORD timeoutMs)
{
    const DWORD start = ::GetTickCount();
    while (AnyOpen(windows)) {
        for (HWND w : windows)
            if (::IsWindow(w))
                ::PostMessageA(w, WM_CLOSE, 0, 0);
        if (::GetTickCount() - start >= timeoutMs)
            return false;
        for (int i = 0; i < 40 && AnyOpen(windows) && ::GetTickCount() - start < timeoutMs; ++i) ::Sleep(100);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string title, screenshot;
    size_t count = 1;
    DWORD timeoutMs = 120000, playMs = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--title")
            title = argv[i + 1];
        else if (option == "--count")
            count = size_t(std::atoi(argv[i + 1]));
        else if (option == "--screenshot")
            screenshot = argv[i + 1];
        else if (option == "--timeout-ms")
            timeoutMs = DWORD(std::atoi(argv[i + 1]));
        else if (option == "--play-ms")
            playMs = DWORD(std::atoi(argv[i + 1]));
        else
            return 2;
    }
    if (title.empty() || screenshot.empty() || count < 1)
        return 2;

    const auto windows = WaitForTopWindows(title.c_str(), kWidth, kHeight, count, timeoutMs);
    if (windows.size() < count) {
        std::fprintf(stderr, "playwatch: %zu of %zu game windows showed\n", windows.size(), count);
        for (HWND w : windows) ::PostMessageA(w, WM_CLOSE, 0, 0);
        return 1;
    }
    ::Sleep(1000);  // the windows have painted their first frames
    if (playMs) {
        for (HWND w : windows) PressKey(w, VK_RETURN);
        ::SetForegroundWindow(windows.front());
        ::Sleep(playMs);
    }
    const bool saved = Capture(windows.front(), screenshot.c_str());
    if (!playMs) {
        for (HWND w : windows) ::PostMessageA(w, WM_CLOSE, 0, 0);
        return saved ? 0 : 3;
    }
    if (!CloseAll(windows, timeoutMs)) {
        std::fprintf(stderr, "playwatch: a game window did not close within %lu ms\n", timeoutMs);
        return 1;
    }
    return saved ? 0 : 3;
}
