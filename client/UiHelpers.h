// Small user-interface helpers of the framework: the frame's status line, opening an address, the desktop's colour
// depth and full-screen size, keyed and blended copies between device contexts, 32-bit DIB sections and the boxes'
// user-interface font.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ClassLib.h"

// A child window's rectangle in its parent's client coordinates.
CRect ChildRectIn(CWnd* parent, CWnd* child);
// The extent of a text in the dialog's font (its WM_GETFONT).
CSize DialogTextExtent(CWnd* dialog, LPCSTR text);
// The status-line text of the main window when it is a frame window (CFrameWnd::SetMessageText);
// nothing for any other main window or none.
void SetFrameStatusText(LPCSTR text);
// The same with a string of the resource module.
void SetFrameStatusText(UINT stringId);
// Through OpenWebAddress: only web addresses are opened.
BOOL OpenUrl(LPCSTR text);
BOOL IsLowColour();
int GetFullScreenWidth();
int GetFullScreenHeight();
// Copies the source area onto the destination, leaving the destination where the source
// has the key colour.
void TransparentBltDC(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                      COLORREF key);
// percent: the share of the old destination that stays visible.
void BlendBltDC(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int percent);
// One colour byte of the blend: s + (((d - s) * a) >> 8) with a = (percent * 256 + 50) / 100.
uint8_t BlendByte(uint8_t dest, uint8_t source, int percent);
// A bottom-up 32-bit DIB section; the caller deletes the bitmap. header and bits may be NULL.
HBITMAP CreateDib32(HDC dc, int width, int height, BITMAPINFOHEADER* header, void** bits);
// Weight 500, default character set, face (string 29931 when NULL or empty). The caller
// deletes the font.
HFONT CreateFrameworkFont(LPCSTR face, int height, int width);
// Height 14, width 7, face string 29931. The caller deletes the font.
HFONT CreateUiFont();
void ResetUiFont(CFont& font);
