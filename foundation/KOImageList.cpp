// CKOImageList: the strip, its growth, cells from surfaces, bitmaps and icons, and drawing.
#include "KOImageList.h"

#include <climits>
#include <cstdlib>
#include <new>

#include "CImageList.h"
#include "DeviceContexts.h"
#include "GdiHandles.h"

namespace {

constexpr int kDefaultGrowStep = 10;
constexpr WORD kIconBackground565 = 0x0410;

// A screen-compatible bitmap of w x h filled with one colour; NULL on failure.
HBITMAP FilledScreenBitmap(HDC screen, int w, int h, COLORREF colour)
{
    GdiObject<HBITMAP> bitmap(::CreateCompatibleBitmap(screen, w, h));
    if (!bitmap.Get())
        return nullptr;
    MemoryDC dc(screen, bitmap.Get());
    if (!dc.Ready())
        return nullptr;
    const RECT all = {0, 0, w, h};
    GdiObject<HBRUSH> brush(::CreateSolidBrush(colour));
    ::FillRect(dc, &all, brush.Get());
    return bitmap.Release();
}

// TRUE when some pixel of the mask's top w x h is set: the icon has transparent parts.
bool MaskHasClearPixels(HDC screen, HBITMAP mask, int w, int h)
{
    MemoryDC dc(screen, mask);
    if (!dc.Ready())
        return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF p = ::GetPixel(dc, x, y);
            if (p != CLR_INVALID && (p & 0xFFFFFF) != 0)
                return true;
        }
    return false;
}

}  // namespace

CKOMemBitmap* CKOImageList::NewStrip(int cells, WORD fill565) const
{
    if (cells < 1 || int64_t(cells) * cx > INT_MAX)
        return nullptr;
    auto* made = new (std::nothrow) CKOMemBitmap;
    if (!made || !made->Create(cells * cx, cy)) {
        delete made;
        return nullptr;
    }
    // Cells smaller than the cell size leave the rest of their place as it was made.
    made->FillRect(0, 0, cells * cx, cy, fill565);
    return made;
}

CKOImageList::CKOImageList() : highlight(::GetSysColor(COLOR_HIGHLIGHT)) {}

CKOImageList::~CKOImageList() { Clear(); }

void CKOImageList::Clear()
{
    delete strip;
    strip = nullptr;
    capacity = 0;
    growStep = 0;
    count = 0;
}

BOOL CKOImageList::Create(int cellWidth, int cellHeight, int initialCapacity, int step)
{
    Clear();
    cx = cellWidth;
    cy = cellHeight;
    if (cx < 1 || cy < 1)
        return FALSE;
    capacity = initialCapacity < 0 ? 0 : initialCapacity;
    growStep = step < 1 ? kDefaultGrowStep : step;
    if (capacity == 0)
        return TRUE;
    strip = NewStrip(capacity, kIconBackground565);
    if (!strip) {
        Clear();
        return FALSE;
    }
    return TRUE;
}

BOOL CKOImageList::CreateFromStrip(int cellWidth, CKOMemBitmap* source)
{
    Clear();
    if (!source)
        return FALSE;
    cx = cellWidth;
    cy = source->GetHeight();
    if (cx < 1 || cy < 1 || source->GetWidth() / cx < 1)
        return FALSE;
    capacity = source->GetWidth() / cx;
    growStep = kDefaultGrowStep;
    count = capacity;
    strip = NewStrip(capacity, kIconBackground565);
    const RECT all = {0, 0, cx * capacity, cy};
    if (!strip || !strip->Blt(source, &all, 0, 0)) {
        Clear();
        return FALSE;
    }
    return TRUE;
}

BOOL CKOImageList::CreateFromImageList(CImageList* list)
{
    if (!list)
        return FALSE;
    Clear();
    const int n = list->GetImageCount();
    if (n < 1) {
        cx = cy = 0;
        return TRUE;
    }
    IMAGEINFO info;
    if (!list->GetImageInfo(0, &info))
        return TRUE;
    if (!Create(info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top, n, kDefaultGrowStep))
        return FALSE;
    for (int i = 0; i < n; ++i) {
        HICON icon = list->ExtractIcon(i);
        if (!icon) {
            Clear();
            return FALSE;
        }
        const int added = AddIcon(icon);
        ::DestroyIcon(icon);
        if (added < 0) {
            Clear();
            return FALSE;
        }
    }
    SetColorKeyFromFirstPixel();
    return TRUE;
}

BOOL CKOImageList::Grow()
{
    if (int64_t(capacity) + growStep > INT_MAX)
        return FALSE;
    // The new cells start in the strip's transparent colour, or teal while it has none.
    COLORREF fill;
    const WORD fill565 = strip && strip->GetColorKey(&fill) ? CKOMemBitmap::RGBTo565(fill) : kIconBackground565;
    CKOMemBitmap* grown = NewStrip(capacity + growStep, fill565);
    if (!grown)
        return FALSE;
    if (capacity > 0 && strip) {
        const RECT used = {0, 0, capacity * cx, cy};
        if (!grown->Blt(strip, &used, 0, 0)) {
            delete grown;
            return FALSE;
        }
        COLORREF key;
        if (strip->GetKeyMode() == 2)
            grown->SetColorKeyFromFirstPixel();
        else if (strip->GetColorKey(&key))
            grown->SetColorKey(key);
    }
    delete strip;
    strip = grown;
    capacity += growStep;
    return TRUE;
}

int CKOImageList::AddSurface(CKOMemBitmap* cell, BOOL useBackground, COLORREF background)
{
    if (!cell || !cell->GetBits() || cx < 1 || cy < 1)
        return -1;
    if (count >= capacity && !Grow())
        return -1;
    const WORD b = useBackground ? CKOMemBitmap::RGBTo565(background) : cell->GetPixel565(0, 0);
    COLORREF key;
    if (strip->GetColorKey(&key))
        cell->ReplaceColor(b, CKOMemBitmap::RGBTo565(key));
    const RECT part = {0, 0, cx, cy};
    if (!strip->Blt(cell, &part, count * cx, 0))
        return -1;
    ++count;
    return count - 1;
}

int CKOImageList::AddBitmap(HBITMAP bitmap, BOOL useBackground, COLORREF background)
{
    CKOMemBitmap cell;
    if (!bitmap || !cell.CreateFromBitmap(bitmap))
        return -1;
    return AddSurface(&cell, useBackground, background);
}

int CKOImageList::AddIcon(HICON icon)
{
    ICONINFO info;
    if (!icon || cx < 1 || cy < 1 || !::GetIconInfo(icon, &info))
        return -1;
    GdiObject<HBITMAP> mask(info.hbmMask), colour(info.hbmColor);
    ScreenDC screen;
    GdiObject<HBITMAP> cell(FilledScreenBitmap(screen, cx, cy, kIconBackground));
    if (!cell.Get() || !mask.Get())
        return -1;
    const bool opaque = !MaskHasClearPixels(screen, mask.Get(), cx, cy);
    {
        MemoryDC to(screen, cell.Get());
        MemoryDC maskDc(screen, mask.Get());
        if (!to.Ready() || !maskDc.Ready())
            return -1;
        if (!::BitBlt(to, 0, 0, cx, cy, maskDc, 0, 0, SRCAND))
            return -1;
        // A monochrome icon keeps its picture in the lower half of the mask.
        if (colour.Get()) {
            MemoryDC colourDc(screen, colour.Get());
            if (!colourDc.Ready() || !::BitBlt(to, 0, 0, cx, cy, colourDc, 0, 0, SRCPAINT))
                return -1;
        } else if (!::BitBlt(to, 0, 0, cx, cy, maskDc, 0, cy, SRCPAINT)) {
            return -1;
        }
    }
    return AddBitmap(cell.Get(), opaque, kIconBackground);
}

BOOL CKOImageList::Remove(int index)
{
    if (count < 1 || !Valid(index))
        return FALSE;
    const RECT after = {cx * (index + 1), 0, cx * count, cy};
    if (index + 1 < count && !strip->Blt(strip, &after, cx * index, 0))
        return FALSE;
    --count;
    return TRUE;
}

HBITMAP CKOImageList::GetBitmap(int index)
{
    if (!Valid(index))
        return nullptr;
    ScreenDC screen;
    GdiObject<HBITMAP> bitmap(::CreateCompatibleBitmap(screen, cx, cy));
    if (!bitmap.Get())
        return nullptr;
    {
        MemoryDC dc(screen, bitmap.Get());
        const RECT cell = CellRect(index);
        if (!dc.Ready() || !strip->Draw(dc, &cell, 0, 0))
            return nullptr;
    }
    return bitmap.Release();
}

BOOL CKOImageList::SetColorKey(COLORREF colour)
{
    if (strip)
        strip->SetColorKey(colour);
    return TRUE;
}

BOOL CKOImageList::SetColorKeyFromFirstPixel()
{
    if (strip)
        strip->SetColorKeyFromFirstPixel();
    return TRUE;
}

BOOL CKOImageList::Draw(CDC* dc, int index, int x, int y, UINT flags)
{
    if (!Valid(index))
        return FALSE;
    const HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
    return (flags & kTransparent) ? DrawTransparent(hdc, index, x, y, flags) : DrawOpaque(hdc, index, x, y, flags);
}

BOOL CKOImageList::DrawOpaque(HDC hdc, int index, int x, int y, UINT flags)
{
    const RECT cell = CellRect(index);
    if (!(flags & (kHighlight | kHighlightLight)))
        return strip->Draw(hdc, &cell, x, y);
    CKOMemBitmap mixed;
    if (!mixed.Create(cx, cy))
        return FALSE;
    mixed.FillRect(0, 0, cx, cy, CKOMemBitmap::RGBTo565(highlight));
    mixed.AlphaBlt(strip, &cell, 0, 0, (flags & kHighlight) ? 25 : 50);
    return mixed.Draw(hdc, nullptr, x, y);
}

BOOL CKOImageList::DrawTransparent(HDC hdc, int index, int x, int y, UINT flags)
{
    const RECT cell = CellRect(index);
    const WORD tl = strip->GetPixel565(cell.left, 0), tr = strip->GetPixel565(cell.right - 1, 0);
    const bool keyLeft = std::abs(int(tl) - int(kIconBackground565)) <= std::abs(int(tr) - int(kIconBackground565));
    strip->SetColorKeyFromPixel(keyLeft ? cell.left : cell.right - 1, 0);
    CKOMemBitmap copy;
    if (!copy.Create(cx, cy))
        return FALSE;
    copy.Blt(strip, &cell, 0, 0);
    if (keyLeft)
        copy.SetColorKeyFromFirstPixel();
    else
        copy.SetColorKeyFromPixel(cx - 1, 0);
    if (flags & (kHighlight | kHighlightLight))
        copy.BlendColor(highlight, nullptr, (flags & kHighlight) ? 150 : 220, TRUE);
    return copy.DrawTransparent(hdc, nullptr, x, y);
}

HBITMAP ImageListImageToBitmap(CImageList* list, int index)
{
    IMAGEINFO info;
    if (!list || !list->GetSafeHandle() || !list->GetImageInfo(index, &info))
        return nullptr;
    const int w = info.rcImage.right - info.rcImage.left, h = info.rcImage.bottom - info.rcImage.top;
    ScreenDC screen;
    GdiObject<HBITMAP> bitmap(FilledScreenBitmap(screen, w, h, CKOImageList::kIconBackground));
    if (!bitmap.Get())
        return nullptr;
    {
        MemoryDC dc(screen, bitmap.Get());
        if (!dc.Ready() || !::ImageList_Draw(list->GetSafeHandle(), index, dc, 0, 0, ILD_TRANSPARENT))
            return nullptr;
    }
    return bitmap.Release();
}
