// What the skinned dialog tests share: a bare dialog template and reading a window's pixels.
#pragma once
#include <vector>

#include "ClassLib.h"

// A popup template with a caption; the test sizes the window itself.
inline std::vector<WORD> CaptionTemplate()
{
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);
    auto* t = reinterpret_cast<DLGTEMPLATE*>(words.data());
    t->style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t->cx = 100;
    t->cy = 60;
    return words;
}

// The window's pixel at (x, y) of its client area, once it has painted.
inline COLORREF WindowPixel(CWnd* window, int x, int y)
{
    window->UpdateWindow();
    HDC dc = ::GetDC(*window);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(*window, dc);
    return c;
}
