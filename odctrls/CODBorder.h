// CODBorder: the image frame of a skinned window, a second base of the framed controls: four
// strips filled with a colour, four edge images tiled along them and four corner images, and
// the frame's opaque and transparent regions for shaped windows. Rests on CODImage.
#pragma once
#include <windows.h>

#include "CODImage.h"

class CDC;

class CODBorder {
public:
    // The images, in this order; their owner loads them and sets their owner window and timer.
    enum Piece { kLeft, kRight, kTop, kBottom, kTopLeft, kTopRight, kBottomLeft, kBottomRight, kPieceCount };

    CODBorder();
    virtual ~CODBorder() = default;

    // Both return the previous widths (left, top, right, bottom); no repaint.
    RECT SetBorderWidth(LPCRECT widths);
    void SetBorderWidth(LPRECT previous, int left, int top, int right, int bottom);
    RECT GetBorderWidth() const { return widths; }
    // index 0 to 3; -1 for another index. The frame is filled with colour 0.
    COLORREF SetColor(COLORREF colour, int index);
    COLORREF GetColor(int index) const;
    BOOL SetDrawFrame(BOOL value);
    BOOL GetDrawFrame() const { return drawFrame; }

    // Inside rect; flags do not change the drawing. Nothing when every width is 0.
    virtual void Draw(CDC* dc, LPCRECT rect, int flags);
    // The caller owns the regions; the transparent one is NULL when no piece has one.
    HRGN GetOpaqueRegion(LPCRECT rect);
    HRGN GetTransparentRegion(LPCRECT rect);

    CODImage images[kPieceCount];

private:
    // Where each piece's region lies: the corners at their places, the edges between them.
    RECT RegionPlace(int piece, const RECT& r);

    COLORREF colours[4];
    BOOL drawFrame = TRUE;
    RECT widths = {2, 2, 2, 2};
};
