// CODMenuItemStyle: the item's values and its painting: background, background image, frame,
// left image, text and right image.
#include "CODMenuItemStyle.h"

#include <cstring>

#include "CODImage.h"
#include "DeviceContexts.h"
#include "GdiObjects.h"
#include "KOImageList.h"

// Holds the values of one menu item and paints them from back to front into the rectangle it is
// given. The setters only store, and hand back the former value; nothing is redrawn until Draw is
// called. Draw takes the current look as the column of the colour table, and a table entry of -1
// makes it skip that fill, frame or colour change. Images and the image list are kept as bare
// pointers and not deleted here, so whoever sets them must keep them alive while the item may be
// drawn.
CODMenuItemStyle::CODMenuItemStyle()
{
    for (auto& row : colours)
        for (COLORREF& c : row) c = COLORREF(-1);
    // A COLORREF keeps blue in its high byte: 0xC56A31 is red 0x31, green 0x6A, blue 0xC5, a
    // medium blue behind the white hot text.
    colours[kRowBackground][kLookHot] = 0xC56A31;
    colours[kRowFrame][kLookHot] = 0xC56A31;
    colours[kRowText][kLookHot] = 0xFFFFFF;
    colours[kRowText][kLookDisabled] = ::GetSysColor(COLOR_BTNSHADOW);
    std::memset(&font, 0, sizeof font);
    // A positive height asks GDI for a cell height, internal leading included; a negative one
    // would mean the character height.
    font.lfHeight = 12;
    std::strcpy(font.lfFaceName, "宋体");
}

CString CODMenuItemStyle::SetText(const CString& value)
{
    CString previous = text;
    text = value;
    return previous;
}

CString CODMenuItemStyle::SetTipText(const CString& value)
{
    CString previous = tipText;
    tipText = value;
    return previous;
}

// Copies the whole structure, so the caller's may go afterwards; NULL keeps the present font.
void CODMenuItemStyle::SetFont(const LOGFONTA* value)
{
    if (value)
        font = *value;
}

void CODMenuItemStyle::GetFont(LOGFONTA* out) const
{
    if (out)
        *out = font;
}

// A result of -1 can mean either a bad index or an entry that had no colour.
COLORREF CODMenuItemStyle::SetColor(COLORREF colour, int row, int lookIndex)
{
    if (row < 0 || row >= kRowCount || lookIndex < 0 || lookIndex >= kLookCount)
        return COLORREF(-1);
    const COLORREF previous = colours[row][lookIndex];
    colours[row][lookIndex] = colour;
    return previous;
}

COLORREF CODMenuItemStyle::GetColor(int row, int lookIndex) const
{
    if (row < 0 || row >= kRowCount || lookIndex < 0 || lookIndex >= kLookCount)
        return COLORREF(-1);
    return colours[row][lookIndex];
}

// The former image comes back undeleted, so the caller can dispose of it; NULL empties the slot
// and lets the list cell show again.
CODImage* CODMenuItemStyle::SetImage(int slot, CODImage* image)
{
    if (!ValidSlot(slot))
        return nullptr;
    CODImage* previous = images[slot];
    images[slot] = image;
    return previous;
}

CODImage* CODMenuItemStyle::GetImage(int slot) const { return ValidSlot(slot) ? images[slot] : nullptr; }

WORD CODMenuItemStyle::SetCell(int slot, WORD cell)
{
    if (!ValidSlot(slot))
        return kNoCell;
    const WORD previous = cells[slot];
    cells[slot] = cell;
    return previous;
}

WORD CODMenuItemStyle::GetCell(int slot) const { return ValidSlot(slot) ? cells[slot] : kNoCell; }

CKOImageList* CODMenuItemStyle::SetImageList(CKOImageList* list)
{
    CKOImageList* previous = imageList;
    imageList = list;
    return previous;
}

UINT CODMenuItemStyle::SetCommandId(UINT id)
{
    const UINT previous = commandId;
    commandId = id;
    return previous;
}

int CODMenuItemStyle::SetLook(int value)
{
    if (value < 0 || value >= kLookCount)
        return -1;
    const int previous = look;
    look = value;
    return previous;
}

BOOL CODMenuItemStyle::SetChecked(BOOL value)
{
    const BOOL previous = checked;
    checked = value;
    look = kLookChecked;
    return previous;
}

BOOL CODMenuItemStyle::SetEnabled(BOOL value)
{
    const BOOL previous = enabled;
    enabled = value;
    look = kLookDisabled;
    return previous;
}

BOOL CODMenuItemStyle::SetAlwaysCommand(BOOL value)
{
    const BOOL previous = alwaysCommand;
    alwaysCommand = value;
    return previous;
}

void CODMenuItemStyle::DrawListCell(CDC* dc, int slot, int x, int y)
{
    // A cell of kNoCell lies beyond every list and draws nothing.
    if (imageList)
        imageList->Draw(dc, cells[slot], x, y, CKOImageList::kTransparent);
}

void CODMenuItemStyle::Draw(CDC* dc, LPRECT item, int leftColumn, int gap, int rightColumn)
{
    if (!dc || !item)
        return;
    const RECT r = *item;
    const int height = r.bottom - r.top;
    const int s = look;
    if (colours[kRowBackground][s] != COLORREF(-1)) {
        CBrush fill(colours[kRowBackground][s]);
        ::FillRect(*dc, &r, fill);
    }
    // An own image takes precedence; the slot's list cell is tried only when there is none.
    if (images[kSlotBackground])
        images[kSlotBackground]->Draw(dc, &r, s);
    else
        DrawListCell(dc, kSlotBackground, r.left, r.top);
    if (colours[kRowFrame][s] != COLORREF(-1)) {
        CPen pen(PS_SOLID, 1, colours[kRowFrame][s]);
        CPen* old = dc->SelectObject(&pen);
        // Polyline does not close a figure, so the first corner is repeated as the fifth point.
        const POINT frame[5] = {
            {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
        ::Polyline(*dc, frame, 5);
        // The old pen must be back in the DC before pen is destroyed at the end of this block,
        // since GDI does not delete a selected pen.
        dc->SelectObject(old);
    }
    const SIZE cell = imageList ? imageList->GetCellSize() : SIZE{0, 0};
    if (CODImage* left = images[kSlotLeft]) {
        const CSize size = left->GetSize();
        // Centres the image in its column, one pixel further right and down: a 16 x 16 image in a
        // 24 wide column and a 22 high item lands at (5, 4) from the item's corner. An image wider
        // than the column starts left of it.
        const int x = r.left + (leftColumn - size.cx) / 2 + 1, y = r.top + (height - size.cy) / 2 + 1;
        const RECT place = {x, y, x + size.cx, y + size.cy};
        left->Draw(dc, &place, s);
        if (colours[kRowImageFrame][s] != COLORREF(-1)) {
            CBrush outline(colours[kRowImageFrame][s]);
            ::FrameRect(*dc, &place, outline);
        }
    } else if (imageList) {
        DrawListCell(dc, kSlotLeft, r.left + (leftColumn - cell.cx) / 2 + 1, r.top + (height - cell.cy) / 2 + 1);
    }
    if (!text.IsEmpty()) {
        // With an item from 0 to 200, columns of 24 and 16 and a gap of 6, the text runs from 30
        // to 184.
        RECT area = {r.left + leftColumn + gap, r.top + 1, r.right - rightColumn, r.bottom - 1};
        CFont itemFont;
        itemFont.CreateFontIndirect(&font);
        CFont* oldFont = dc->SelectObject(&itemFont);
        // A disabled item takes the disabled text colour even when its look was changed
        // afterwards. If the entry is -1, the DC's own text colour stays in use and needs no
        // restoring.
        const COLORREF colour = enabled ? colours[kRowText][s] : colours[kRowText][kLookDisabled];
        const COLORREF oldColour = colour != COLORREF(-1) ? ::SetTextColor(*dc, colour) : 0;
        const int oldMode = ::SetBkMode(*dc, TRANSPARENT);
        ::DrawTextA(*dc, text, text.GetLength(), &area, DT_SINGLELINE | DT_VCENTER);
        ::SetBkMode(*dc, oldMode);
        if (colour != COLORREF(-1))
            ::SetTextColor(*dc, oldColour);
        dc->SelectObject(oldFont);
    }
    if (CODImage* right = images[kSlotRight]) {
        const CSize size = right->GetSize();
        // Works from the right edge inwards: for an item ending at 200, a column of 20 and an
        // image 16 wide, edge is 197 and the image starts at 181.
        const int edge = r.right - (rightColumn - size.cx) / 2 - 1, y = r.top + (height - size.cy) / 2 + 1;
        const RECT place = {edge - size.cx, y, edge, y + size.cy};
        right->Draw(dc, &place, s);
    } else if (imageList) {
        const int edge = r.right - (rightColumn - cell.cx) / 2 - 1;
        DrawListCell(dc, kSlotRight, edge - cell.cx, r.top + (height - cell.cy) / 2 + 1);
    }
}
