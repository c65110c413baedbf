// playwatch.exe: watches a play session for tools/play on a display without a user. It waits
// for the game's main windows (title and size), captures the first one shown into a .bmp file
// and asks every one to close (WM_CLOSE), as the user's Alt+F4 would.
//
// Usage: playwatch.exe --title TEXT --count N --screenshot FILE [--timeout-ms MS]
// Exit code: 0 done; 1 the windows did not all show in time; 2 bad arguments; 3 the picture
// could not be written.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
    if (dib) FreeGlobal(dib);
    ::DeleteObject(bitmap);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string title, screenshot;
    size_t count = 1;
    DWORD timeoutMs = 120000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--title") title = argv[i + 1];
        else if (option == "--count") count = size_t(std::atoi(argv[i + 1]));
        else if (option == "--screenshot") screenshot = argv[i + 1];
        else if (option == "--timeout-ms") timeoutMs = DWORD(std::atoi(argv[i + 1]));
        else return 2;
    }
    if (title.empty() || screenshot.empty() || count < 1) return 2;

    const auto windows = WaitForTopWindows(title.c_str(), kWidth, kHeight, count, timeoutMs);
    if (windows.size() < count) {
        std::fprintf(stderr, "playwatch: %zu of %zu game windows showed\n", windows.size(), count);
        for (HWND w : windows) ::PostMessageA(w, WM_CLOSE, 0, 0);
        return 1;
    }
    ::Sleep(1000);  // the windows have painted their first frames
    const bool saved = Capture(windows.front(), screenshot.c_str());
    for (HWND w : windows) ::PostMessageA(w, WM_CLOSE, 0, 0);
    return saved ? 0 : 3;
}
