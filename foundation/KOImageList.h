// CKOImageList: a row of equally sized cells side by side in one CKOMemBitmap strip, drawn
// opaque, transparent or in one of two highlight looks mixed from a highlight colour (the
// system's unless set).
// Built from cells, bitmaps, icons or a CImageList of icons. Rests on CKOMemBitmap and classlib.
#pragma once
#include <windows.h>

#include "KOMemBitmap.h"

class CDC;
class CImageList;

class CKOImageList {
public:
    // Draw flags: 1 transparent; 2 and 4 the two highlight looks (2 wins when both are given).
    enum : UINT { kTransparent = 1, kHighlight = 2, kHighlightLight = 4 };
    // The background that AddIcon paints under an icon's transparent parts.
    static constexpr COLORREF kIconBackground = 0x808000;

    CKOImageList();
    virtual ~CKOImageList();
    CKOImageList(const CKOImageList&) = delete;
    CKOImageList& operator=(const CKOImageList&) = delete;

    BOOL Create(int cx, int cy, int initialCapacity, int growStep);
    // The strip is copied; the caller keeps it.
    BOOL CreateFromStrip(int cx, CKOMemBitmap* strip);
    BOOL CreateFromImageList(CImageList* list);
    void Clear();

    // Each returns the new cell's index, or -1.
    int AddSurface(CKOMemBitmap* cell, BOOL useBackground, COLORREF background);
    int AddBitmap(HBITMAP bitmap, BOOL useBackground, COLORREF background);
    int AddIcon(HICON icon);
    BOOL Remove(int index);

    int GetCount() const { return count; }
    int GetCapacity() const { return capacity; }
    int GetGrowStep() const { return growStep; }
    SIZE GetCellSize() const { return {cx, cy}; }
    const CKOMemBitmap* GetStrip() const { return strip; }
    // A new screen-compatible bitmap of the cell; the caller deletes it. NULL on failure.
    HBITMAP GetBitmap(int index);
    BOOL SetColorKey(COLORREF colour);
    BOOL SetColorKeyFromFirstPixel();

    BOOL Draw(CDC* dc, int index, int x, int y, UINT flags);
    // The colour the two highlight looks mix in; the system highlight colour until set.
    void SetHighlightColor(COLORREF colour) { highlight = colour; }
    COLORREF GetHighlightColor() const { return highlight; }

private:
    BOOL Valid(int index) const { return strip && index >= 0 && index < count; }
    RECT CellRect(int index) const { return {cx * index, 0, cx * (index + 1), cy}; }
    BOOL Grow();
    // A strip of that many cells filled with one colour; NULL when it cannot be made.
    CKOMemBitmap* NewStrip(int cells, WORD fill565) const;
    BOOL DrawOpaque(HDC hdc, int index, int x, int y, UINT flags);
    BOOL DrawTransparent(HDC hdc, int index, int x, int y, UINT flags);

    CKOMemBitmap* strip = nullptr;
    int capacity = 0;
    int growStep = 0;
    int count = 0;
    int cx = 0;
    int cy = 0;
    COLORREF highlight;
};

// A screen-compatible bitmap of the image's size, filled with CKOImageList::kIconBackground,
// with the image drawn transparent on it; the caller deletes it. NULL on failure.
HBITMAP ImageListImageToBitmap(CImageList* list, int index);
