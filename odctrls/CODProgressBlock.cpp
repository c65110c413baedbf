// CODProgressBlock: skin values, drawn blocks with their partial fill, image blocks and the
// preferred size. A block count below 1, or image blocks of length plus space of 0 or less,
// draw nothing and prefer a length of 0.
#include "CODProgressBlock.h"

#include <algorithm>
#include <cstring>

#include "DeviceContexts.h"
#include "ODSkin.h"

// Shared skin values reach a control in two steps: LoadSkin fills the static classValues, then
// ApplySkin copies them into the control's own values, skipping those a setter has flagged. Draw
// then picks one of two painters through UsesImage, and both place their blocks with BlockAt, so
// spacing, centring and direction are settled in one place. The orientation and reverse state must
// be set before Draw or GetPreferredSize, since both work along the axis stored in the object.
// Nothing here invalidates a window; a changed value shows at the next paint.
CODProgressBlockValues CODProgressBlock::classValues;

namespace {

// The flag is raised even when the new value equals the old one, so a value set to its default is
// also kept through later skin changes.
template <class T>
T Exchange(T& field, BOOL& flag, T value)
{
    const T previous = field;
    field = value;
    flag = TRUE;
    return previous;
}

}  // namespace

void CODProgressBlock::LoadSkin(LPCSTR section)
{
    CODProgressBlockValues& v = classValues;
    static const char* const kColourKeys[4] = {"BlockEdgeColor", "BlockFaceColor", "BlockEdgeHIColor",
                                               "BlockFaceHIColor"};
    // The current value goes in as the last argument, so a second load starts from the result of
    // the first and not from the defaults in the header.
    for (int i = 0; i < 4; ++i) v.colours[i] = ODGetSkinColor(section, kColourKeys[i], v.colours[i]);
    v.fill = ODGetSkinInt(section, "BlockFill", v.fill);
    v.count = ODGetSkinInt(section, "BlockCount", v.count);
    v.smooth = ODGetSkinInt(section, "BlockSmooth", v.smooth);
    v.space = ODGetSkinInt(section, "BlockSpace", v.space);
    v.mode = ODGetSkinInt(section, "BlockMode", v.mode);
    // The same array is passed as both the fallback and the output buffer, so the reader works on
    // overlapping memory here.
    ODGetSkinString(section, "BlockImg", v.blockImg, v.blockImg, sizeof v.blockImg);
    ODGetSkinString(section, "VertBlockImg", v.vertBlockImg, v.vertBlockImg, sizeof v.vertBlockImg);
}

// Copies the values no setter has flagged. The orientation is stored before LoadBlockImage runs,
// because that call picks the vertical or horizontal image name by it.
void CODProgressBlock::ApplySkin(LPCSTR /*section*/, BOOL isVertical)
{
    const CODProgressBlockValues& c = classValues;
    for (int i = 0; i < 4; ++i)
        if (!flags.colours[i])
            values.colours[i] = c.colours[i];
    if (!flags.fill)
        values.fill = c.fill;
    if (!flags.count)
        values.count = c.count;
    if (!flags.smooth)
        values.smooth = c.smooth;
    if (!flags.space)
        values.space = c.space;
    if (!flags.mode)
        values.mode = c.mode;
    if (!flags.blockImg)
        std::memcpy(values.blockImg, c.blockImg, sizeof values.blockImg);
    if (!flags.vertBlockImg)
        std::memcpy(values.vertBlockImg, c.vertBlockImg, sizeof values.vertBlockImg);
    vertical = isVertical;
    LoadBlockImage();
}

void CODProgressBlock::LoadBlockImage()
{
    // Outside mode 1 the image is emptied, which makes UsesImage false and sends Draw to the
    // framed rectangles.
    if (values.mode != 1) {
        blockImage.Release();
        return;
    }
    if (flags.blockImg || flags.vertBlockImg)
        return;
    // If the image is still empty after this load, mode 1 also draws framed rectangles, as
    // UsesImage tests both the mode and the image.
    blockImage.Release();
    ODLoadSkinImage(vertical ? values.vertBlockImg : values.blockImg, &blockImage);
}

COLORREF CODProgressBlock::SetColor(COLORREF colour, int index)
{
    // An index outside 0 to 3 changes nothing, raises no flag and returns 0xFFFFFFFF.
    if (index < 0 || index > 3)
        return COLORREF(-1);
    return Exchange(values.colours[index], flags.colours[index], colour);
}

COLORREF CODProgressBlock::GetColor(int index) const
{
    return index >= 0 && index <= 3 ? values.colours[index] : COLORREF(-1);
}

BOOL CODProgressBlock::SetFill(BOOL value) { return Exchange(values.fill, flags.fill, value); }
int CODProgressBlock::SetCount(int value) { return Exchange(values.count, flags.count, value); }
int CODProgressBlock::SetSmooth(int value) { return Exchange(values.smooth, flags.smooth, value); }
int CODProgressBlock::SetSpace(int value) { return Exchange(values.space, flags.space, value); }

int CODProgressBlock::SetMode(int value)
{
    // The mode is stored first because LoadBlockImage reads it to decide between loading and
    // releasing.
    const int previous = Exchange(values.mode, flags.mode, value);
    LoadBlockImage();
    return previous;
}

// Block i starts i * (length + space) pixels from the start end: with length 10 and space 1, block
// 2 starts at 22. The start end is the left, or the bottom when vertical, and reverse swaps it for
// the opposite end. Across the bar the block is centred.
RECT CODProgressBlock::BlockAt(const RECT& r, int i, int length, int across) const
{
    const int start = i * (length + values.space);
    if (vertical) {
        const int left = r.left + (r.right - r.left - across) / 2;
        const int top = reverse ? r.top + start : r.bottom - start - length;
        return RECT{left, top, left + across, top + length};
    }
    const int top = r.top + (r.bottom - r.top - across) / 2;
    const int left = reverse ? r.right - start - length : r.left + start;
    return RECT{left, top, left + length, top + across};
}

void CODProgressBlock::Draw(CDC* dc, LPRECT rect, float fraction)
{
    if (!dc || !rect)
        return;
    if (UsesImage())
        DrawImageBlocks(dc, *rect, fraction);
    else
        DrawBlocks(dc, *rect, fraction);
}

void CODProgressBlock::DrawBlocks(CDC* dc, const RECT& r, float fraction)
{
    const int n = values.count;
    if (n < 1)
        return;
    const int along = vertical ? r.bottom - r.top : r.right - r.left;
    const int across = vertical ? r.right - r.left : r.bottom - r.top;
    // The n - 1 gaps are taken off before dividing. With 20 blocks, space 1 and 225 pixels, (225 -
    // 19) / 20 gives 10, and the 6 pixels left over stay blank beyond the last block.
    const int b = (along - values.space * (n - 1)) / n;
    // Whole blocks and the remainder are split here. Ten blocks of 10 pixels at fraction 0.25 make
    // 2.5, so lit is 2, last is 1 and partial is 5 pixels of block 2.
    const int lit = int(float(n) * fraction);
    const int partial = int((float(n) * fraction - float(lit)) * float(b));
    const int last = lit - 1;

    CPen edge(PS_SOLID, 1, values.colours[0]), litEdge(PS_SOLID, 1, values.colours[2]);
    CBrush face(values.colours[1]), litFace(values.colours[3]);
    CPen* oldPen = dc->SelectObject(&edge);
    CBrush* oldBrush = dc->SelectObject(&face);
    for (int i = 0; i < n; ++i) {
        const RECT block = BlockAt(r, i, b, across);
        // With fill on, blocks 0 to last are lit; with fill off, only block last is, as a moving
        // marker. When lit is 0, last is -1 and no block matches.
        const bool isLit = values.fill ? i <= last : i == last;
        dc->SelectObject(isLit ? &litEdge : &edge);
        dc->SelectObject(isLit ? &litFace : &face);
        dc->Rectangle(&block);
        // At fraction 1 lit equals n, so no index matches and nothing is drawn past the last
        // block.
        if (values.fill && i == lit && partial != 0) {
            RECT part = block;
            // Shrinking by one pixel keeps the block's edge line visible. The min and max below
            // hold the fill inside it: in a 10 pixel block, partial 9 is cut to the 8 inner
            // pixels.
            InflateRect(&part, -1, -1);
            // The far edge, away from the start end, moves to partial pixels from the start edge.
            if (vertical && !reverse)
                part.top = std::max(part.top, part.bottom - partial);
            else if (vertical)
                part.bottom = std::min(part.bottom, part.top + partial);
            else if (reverse)
                part.left = std::max(part.left, part.right - partial);
            else
                part.right = std::min(part.right, part.left + partial);
            dc->FillSolidRect(&part, values.colours[3]);
        }
    }
    // The pens and brushes are locals, so the old ones go back before those are destroyed while
    // still selected.
    if (oldPen)
        dc->SelectObject(oldPen);
    if (oldBrush)
        dc->SelectObject(oldBrush);
}

// The number of blocks comes from the space available and the cell size, not from values.count,
// and a single block is shown lit whatever the fill value is.
void CODProgressBlock::DrawImageBlocks(CDC* dc, const RECT& r, float fraction)
{
    const CSize cell = blockImage.GetSize();
    const int length = vertical ? cell.cy : cell.cx;
    if (length + values.space <= 0)
        return;
    const int along = vertical ? r.bottom - r.top : r.right - r.left;
    // The extra space in the dividend stands for the gap the last block doesn't need: cells of 9
    // with space 1 fit 10 times into 99 pixels, as (99 + 1) / 10.
    const int count = (along + values.space) / (length + values.space);
    const int litIndex = int(float(count) * fraction) - 1;
    for (int i = 0; i < count; ++i) {
        const RECT block = BlockAt(r, i, length, vertical ? cell.cx : cell.cy);
        blockImage.Draw(dc, &block, i == litIndex ? 1 : 0);
    }
}

// Rounds the length along the bar down to what the painters would cover and hands the other
// dimension back unchanged. Its arithmetic must stay in step with DrawBlocks and DrawImageBlocks.
SIZE CODProgressBlock::GetPreferredSize(LPRECT rect)
{
    if (!rect)
        return SIZE{0, 0};
    const int along = vertical ? rect->bottom - rect->top : rect->right - rect->left;
    const int across = vertical ? rect->right - rect->left : rect->bottom - rect->top;
    int preferred = 0;
    if (UsesImage()) {
        const CSize cell = blockImage.GetSize();
        const int length = vertical ? cell.cy : cell.cx;
        if (length + values.space > 0) {
            const int count = (along + values.space) / (length + values.space);
            preferred = (length + values.space) * count - values.space;
        }
    } else if (values.count >= 1) {
        const int b = (along - values.space * (values.count - 1)) / values.count;
        // In the 225 pixel example of DrawBlocks, b is 10 and the result is 11 * 20 - 1 = 219,
        // without the blank rest.
        preferred = (b + values.space) * values.count - values.space;
    }
    // When no image cell fits, count is 0 and the formula leaves minus one space, which becomes 0
    // here.
    if (preferred < 0)
        preferred = 0;
    return vertical ? SIZE{across, preferred} : SIZE{preferred, across};
}
