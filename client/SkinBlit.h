// Plain and tiled copies of a bitmap's part, for the round-skinned dialog and its button.
// Rests on Win32 GDI. Thread: any (no shared state).
#pragma once
#include <windows.h>

// Copies the part (srcX, srcY, width x height) of bitmap unchanged to (x, y) of dc, through a
// temporary compatible device context. FALSE when the bitmap cannot be selected.
BOOL BlitBitmap(HDC dc, HBITMAP bitmap, int x, int y, int srcX, int srcY, int width, int height);

// Covers (x, y, width x height) with the source part. Equal sizes: one copy. A destination
// smaller in either direction: the part at its natural size, unclipped. Otherwise each
// direction in which the destination is larger is cut into integer thirds of the source: the
// first piece the first third, the last piece the last third (placed so that it ends at the
// destination's edge), the pieces between the middle third; a source under 3 pixels there is
// one piece, repeated. FALSE when any size is 0.
BOOL TileBitmap(HDC dc, HBITMAP bitmap, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                int srcHeight);
