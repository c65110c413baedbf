// Text drawn in lines broken to a width, etched text in the look of a disabled control, and a
// large text fitted into a rectangle with a 3D relief; windows slid off or onto the screen.
// Texts are byte strings of the ANSI code page, double-byte characters included. Rests on
// classlib's CDC and CWnd and Win32 GDI.
#pragma once
#include <windows.h>

#include "DeviceContexts.h"

class CWnd;

// Lines no wider than maxWidth from rect's top (a line feed also ends a line; a double-byte
// character is never split, and every line takes at least one whole character). measureOnly:
// nothing drawn; rect's right becomes left + maxWidth and its bottom the end of the last line.
// FALSE when the device cannot measure the text; TRUE for a NULL text.
BOOL DrawTextWrapped(CDC* dc, const char* text, int maxWidth, RECT* rect, BOOL measureOnly);
// One left-aligned line centred vertically: in the 3D-highlight colour 1 pixel right and down,
// then in place in the button-shadow colour (grey) or black.
BOOL DrawEtchedText(CDC* dc, const RECT* rect, const char* text, BOOL grey);
// The text as large as fits into rect, centred, in the heaviest weight of font (NULL: the
// default GUI font), with a relief in the 3D colours around faceColour. Nothing for an empty
// text or rectangle.
void Draw3DText(CDC* dc, const char* text, const RECT* rect, COLORREF faceColour, const LOGFONTA* font);

// Directions of the slides: 1 left, 2 right, 3 up, any other value down. duration in
// milliseconds of the tick count (below 1 counts as 1); the calling thread is busy that long.
// The result is that of the final placement at finalRect.
BOOL SlideWindowOut(CWnd* window, int direction, const RECT* finalRect, int duration);
BOOL SlideWindowIn(CWnd* window, int direction, const RECT* finalRect, int duration);
