// CODHeaderCtrl, CODFHDragWnd and CODFHDropWnd: records and options, painting, the width
// rules, column drags with their marker and reorder, divider drags, tooltip texts. Rests on
// the system header (through CHeaderCtrl), CKOMemBitmap and ODSkin.
#include "CODHeaderCtrl.h"

#include <cstring>

#include "CODNcMgrWnd.h"
#include "Exceptions.h"
#include "GdiHandles.h"
#include "KOMemBitmap.h"
#include "ModuleState.h"
#include "ODCtrlLib.h"
#include "ODSkin.h"

namespace {

// Extends the system header with a record per column, skinned painting and its own column
// dragging. The insert and delete handlers keep the records in step with the system's items.
// OnNcHitTest stores the column under the pointer, and the button, cursor and tooltip handlers
// work from that. A press on a column body can become a drag, with one popup following the pointer
// and another marking the gap; a press on a divider becomes a resize within the records' limits.
// DrawHeader paints columns through DrawItemEx, which the drag popup uses too.
int LimitOrNone(int value) { return value > 0 ? value : CODHeaderCtrl::kNoLimit; }

// A fresh HDITEMA asking for the given fields, its text into buffer.
HDITEMA ItemQuery(UINT mask, char* buffer, int size)
{
    HDITEMA item = {};
    item.mask = mask;
    item.pszText = buffer;
    item.cchTextMax = size;
    // Terminated in advance, so a query that fails still leaves a valid empty string to measure or
    // draw.
    if (buffer && size > 0)
        buffer[0] = '\0';
    return item;
}

constexpr UINT kDrawnFields = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE;

}  // namespace

IMPLEMENT_DYNCREATE(CODHeaderCtrl, CHeaderCtrl)

BEGIN_MESSAGE_MAP(CODHeaderCtrl, CHeaderCtrl)
    ON_WM_CREATE()
    ON_MESSAGE(HDM_INSERTITEMA, OnInsertItem)
    ON_MESSAGE(HDM_INSERTITEMW, OnInsertItem)
    ON_MESSAGE(HDM_DELETEITEM, OnDeleteItem)
    ON_MESSAGE(HDM_SETIMAGELIST, OnSetImageList)
    ON_MESSAGE(HDM_SETHOTDIVIDER, OnSetHotDivider)
    ON_MESSAGE(HDM_LAYOUT, OnLayout)
    ON_WM_NCHITTEST()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SYSCOLORCHANGE()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
END_MESSAGE_MAP()

COLORREF CODHeaderCtrl::colorText = 0x00AFC8D4, CODHeaderCtrl::colorDividerLight = 0x00598096,
         CODHeaderCtrl::colorDividerDark = 0x0000020A;
int CODHeaderCtrl::headerImageID = 0, CODHeaderCtrl::leftShadowImageID = 0;

// A new header takes its colours from the static skin values and its font from the stock GUI font,
// which serves until WM_SETFONT brings another.
CODHeaderCtrl::CODHeaderCtrl()
    : backgroundColor(::GetSysColor(COLOR_BTNFACE)),
      textColor(colorText),
      dividerLight(colorDividerLight),
      dividerDark(colorDividerDark),
      headerImage(std::make_unique<CKOMemBitmap>()),
      leftShadowImage(std::make_unique<CKOMemBitmap>())
{
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    draggedItem.pszText = draggedText;
    draggedItem.cchTextMax = int(sizeof draggedText);
}

// Both popups are created without a parent, so destroying the header's window does not take them
// along. Once created they are ended by DestroyWindow alone; delete is used only where their
// Create failed.
CODHeaderCtrl::~CODHeaderCtrl()
{
    if (dragWnd && dragWnd->m_hWnd)
        dragWnd->DestroyWindow();
    if (dropMarker && dropMarker->m_hWnd)
        dropMarker->DestroyWindow();
    headerImage->Destroy();
    leftShadowImage->Destroy();
}

// Fills the static values that all headers share. An existing header shows them only after
// ApplySkin has copied them into its own members.
void CODHeaderCtrl::LoadSkin()
{
    const char* s = "ODHeaderCtrl";
    colorText = ODGetSkinColor(s, "ColorText", colorText);
    colorDividerLight = ODGetSkinColor(s, "ColorDividerLight", colorDividerLight);
    colorDividerDark = ODGetSkinColor(s, "ColorDividerDark", colorDividerDark);
    headerImageID = ODGetSkinInt(s, "HeaderImageID", headerImageID);
    leftShadowImageID = ODGetSkinInt(s, "LeftShadowImageID", leftShadowImageID);
}

// Overwrites colours and images set on this header by hand, so such settings have to be made again
// after a theme change.
void CODHeaderCtrl::ApplySkin()
{
    textColor = colorText;
    dividerLight = colorDividerLight;
    dividerDark = colorDividerDark;
    SetHeaderImage(TRUE, ODGetSkinBitmap(headerImageID, "KOImage"), 2, TRUE);
    SetLeftShadowImage(TRUE, ODGetSkinBitmap(leftShadowImageID, "KOImage"), TRUE);
}

LRESULT CODHeaderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message number comes from a function call, so it is compared here at run time. LoadSkin
    // must run before ApplySkin, which copies what it loaded; the message then still goes on to
    // the base class.
    if (message == ODRegisterThemeMsg()) {
        LoadSkin();
        ApplySkin();
        Repaint();
    }
    return CHeaderCtrl::DefWindowProc(message, wParam, lParam);
}

int CODHeaderCtrl::OnCreate(LPCREATESTRUCTA cs)
{
    if (CHeaderCtrl::OnCreate(cs) == -1)
        return -1;
    ApplySkin();
    textColor = colorText;
    dividerDark = colorDividerDark;
    SetHeaderImage(TRUE, ODGetSkinBitmap(headerImageID, "KOImage"), 3, FALSE);
    SetLeftShadowImage(TRUE, ODGetSkinBitmap(leftShadowImageID, "KOImage"), FALSE);
    ODMarkControlWindow(m_hWnd, "ODHeaderCtrl", kPropertyCode);
    return 0;
}

// ---- records and options ----

BOOL CODHeaderCtrl::SetOption(int option, DWORD value)
{
    switch (option) {
    case kOptionMargin: itemMargin = int(value); break;
    // The low word is the width and the high word the height: 0x00080010 means 16 wide and 8 high.
    case kOptionSortArrowSize:
        sortArrowWidth = LOWORD(value);
        sortArrowHeight = HIWORD(value);
        break;
    case kOptionWidenLayout: widenLayout = BOOL(value); break;
    case kOptionDragOffCursor: dragOffCursorId = int(value); break;
    case kOptionDropTarget: dropTarget = reinterpret_cast<HWND>(UINT_PTR(value)); break;
    case kOptionToolTips: EnableToolTips(BOOL(value)); break;
    case kOptionAutoFit:
        autoFit = BOOL(value);
        // Only the value 1 fits the columns at once. Another nonzero value turns the option on and
        // leaves the fitting to the next layout or the end of a divider drag.
        if (value == 1)
            FitColumns(-1);
        break;
    default: return FALSE;
    }
    Repaint();
    return TRUE;
}

// A failed query counts as width 0, so callers need no error path.
int CODHeaderCtrl::ReadWidth(int item) const
{
    HDITEMA query = ItemQuery(HDI_WIDTH, nullptr, 0);
    return GetItem(item, &query) ? query.cxy : 0;
}

void CODHeaderCtrl::SetWidth(int item, int width)
{
    HDITEMA query = ItemQuery(HDI_WIDTH, nullptr, 0);
    query.cxy = width;
    SetItem(item, &query);
}

BOOL CODHeaderCtrl::GetItemEx(int item, ODHeaderItemEx* out) const
{
    if (!ValidRecord(item) || !out)
        return FALSE;
    *out = records[size_t(item)];
    // A fixed column reports its present width as both limits, so 80 pixels give 80 and 80. This
    // is how FitColumns and ClipDividerDrag leave it alone without testing the flag. Only the copy
    // is changed; the stored record keeps its own limits.
    if (out->flags & kFixedWidth)
        out->minWidth = out->maxWidth = ReadWidth(item);
    return TRUE;
}

// Brings the width in line with the new record before storing it: first to the content if asked,
// then into the limits. A fixed column skips the limits but can still be sized to its content.
// SetItemExRecord stores a record without touching the width.
BOOL CODHeaderCtrl::SetItemEx(int item, const ODHeaderItemEx* record)
{
    HDITEMA query = ItemQuery(HDI_WIDTH, nullptr, 0);
    if (!ValidRecord(item) || !record || !GetItem(item, &query))
        return FALSE;
    int width = query.cxy;
    BOOL changed = FALSE;
    if (record->flags & kSizeToContent) {
        char text[80];
        // The text is measured as far as it fits this buffer, 79 characters and the terminator,
        // which is also the most DrawHeader fetches.
        HDITEMA full = ItemQuery(kDrawnFields, text, int(sizeof text));
        GetItem(item, &full);
        width = CalcItemWidth(&full, (record->flags & kSortArrowRoom) != 0);
        changed = TRUE;
    }
    if (!(record->flags & kFixedWidth)) {
        if (width < record->minWidth) {
            width = record->minWidth;
            changed = TRUE;
        }
        // Tested after the minimum, so the maximum wins when the two conflict: a width of 50 with
        // minimum 100 and maximum 60 goes to 100 and then to 60. A maximum of 0 or less means no
        // upper limit.
        if (record->maxWidth > 0 && width > record->maxWidth) {
            width = record->maxWidth;
            changed = TRUE;
        }
    }
    if (changed)
        SetWidth(item, width);
    // The old record is in force until here, also for handlers that run while SetWidth changes the
    // item.
    records[size_t(item)] = *record;
    return TRUE;
}

BOOL CODHeaderCtrl::SetItemExRecord(int item, const ODHeaderItemEx* record)
{
    if (!ValidRecord(item) || !record)
        return FALSE;
    records[size_t(item)] = *record;
    return TRUE;
}

UINT CODHeaderCtrl::GetItemFlags(int item) const { return ValidRecord(item) ? records[size_t(item)].flags : 0; }

BOOL CODHeaderCtrl::SetItemFlags(int item, UINT flags)
{
    if (!ValidRecord(item))
        return FALSE;
    records[size_t(item)].flags = flags;
    return TRUE;
}

void CODHeaderCtrl::SetItemMinMax(int item, int minimum, int maximum)
{
    if (!ValidRecord(item))
        return;
    records[size_t(item)].minWidth = minimum;
    records[size_t(item)].maxWidth = maximum;
}

int CODHeaderCtrl::GetItemData(int item) const { return ValidRecord(item) ? records[size_t(item)].itemData : 0; }

void CODHeaderCtrl::SetItemData(int item, int data)
{
    if (ValidRecord(item))
        records[size_t(item)].itemData = data;
}

// column is an item index, not a display position, so the arrow stays with its column when the
// order changes. Nothing is sorted here.
void CODHeaderCtrl::SetSortArrow(int column, BOOL ascending)
{
    sortColumn = column;
    sortAscending = ascending;
    Repaint();
}

int CODHeaderCtrl::GetSortArrow(BOOL* ascending) const
{
    if (ascending)
        *ascending = sortAscending;
    return sortColumn;
}

void CODHeaderCtrl::ShowSortArrow(BOOL show, BOOL repaint)
{
    showSortArrow = show;
    if (repaint)
        Repaint();
}

// A fixed height is reported even before the window exists; without either the result is 0.
int CODHeaderCtrl::GetHeaderHeight() const
{
    if (fixedHeight > 0)
        return fixedHeight;
    RECT r = {0, 0, 0, 0};
    if (m_hWnd)
        GetWindowRect(&r);
    return r.bottom - r.top;
}

COLORREF CODHeaderCtrl::SetTextColor(COLORREF colour, BOOL repaint)
{
    const COLORREF previous = textColor;
    textColor = colour;
    if (repaint)
        Repaint();
    return previous;
}

void CODHeaderCtrl::SetDividerColors(COLORREF dark, COLORREF light, BOOL repaint)
{
    dividerDark = dark;
    dividerLight = light;
    if (repaint)
        Repaint();
}

BOOL CODHeaderCtrl::SetHeaderImage(BOOL deleteSource, HBITMAP bitmap, int drawMode, BOOL repaint)
{
    // The draw mode is stored even when the copy fails; the result tells only about the bitmap.
    const BOOL copied = ODCopyBitmapInto(*headerImage, deleteSource, bitmap);
    headerImageDrawMode = drawMode;
    if (repaint && m_hWnd)
        Invalidate(TRUE);
    return copied;
}

BOOL CODHeaderCtrl::LoadHeaderBitmap(UINT id, int drawMode, BOOL repaint)
{
    // The bitmap loaded here has no other owner, so this loader and the two below pass TRUE to
    // have the source deleted.
    return SetHeaderImage(TRUE, ODLoadBitmapResource(id), drawMode, repaint);
}

BOOL CODHeaderCtrl::LoadHeaderImage(UINT id, int drawMode, LPCSTR typeName, int typeIndex, WORD language, BOOL repaint)
{
    return SetHeaderImage(TRUE, ODLoadTypedImageResource(id, typeName, typeIndex, language), drawMode, repaint);
}

BOOL CODHeaderCtrl::LoadHeaderImageFile(LPCSTR path, int drawMode, BOOL repaint)
{
    return SetHeaderImage(TRUE, ODLoadImageFileBitmap(path), drawMode, repaint);
}

void CODHeaderCtrl::SetLeftShadowImage(BOOL deleteSource, HBITMAP bitmap, BOOL repaint)
{
    ODCopyBitmapInto(*leftShadowImage, deleteSource, bitmap);
    if (repaint && m_hWnd)
        Invalidate(TRUE);
}

// Reaches only a marker that exists now; without one nothing is stored and FALSE is returned.
// OnSetHotDivider creates each new marker with dropMarkerColor.
BOOL CODHeaderCtrl::SetDropMarkerColor(COLORREF colour)
{
    if (!dropMarker)
        return FALSE;
    dropMarker->SetColor(colour);
    return TRUE;
}

COLORREF CODHeaderCtrl::GetDropMarkerColor() const { return dropMarker ? dropMarker->GetColor() : CLR_INVALID; }

// ---- widths ----

int CODHeaderCtrl::CalcItemWidth(HDITEMA* item, BOOL withSortArrow)
{
    if (!item)
        return 0;
    // One margin leads and one follows each part. With a margin of 6, an image of 16 and text of
    // 40 the width is 6 + 22 + 46 = 74.
    const int m = itemMargin;
    int width = m;
    if (item->fmt & HDF_IMAGE)
        width += imageWidth + m;
    if ((item->fmt & HDF_BITMAP) && item->hbm) {
        BITMAP b = {};
        ::GetObjectA(item->hbm, sizeof b, &b);
        width += b.bmWidth + m;
    }
    if (withSortArrow)
        width += sortArrowWidth + m;
    // Text counts only when it was asked for and a window exists to supply a DC. The font is
    // declared before the DC, so it outlives the DC it is selected into.
    if ((item->mask & HDI_TEXT) && (item->fmt & HDF_STRING) && item->pszText && m_hWnd) {
        CFont f;
        f.CreateFontIndirect(&font);
        CClientDC dc(this);
        dc.SelectObject(&f);
        width += dc.GetTextExtent(item->pszText, int(std::strlen(item->pszText))).cx + m;
    }
    return width;
}

// Spreads the parent's client width over the columns in proportion to their present widths and
// within their limits. With a fixedItem, that column and those before it in display order keep
// their widths, and only the ones to its right share the rest.
void CODHeaderCtrl::FitColumns(int fixedItem)
{
    const int n = GetItemCount();
    if (n < 1 || !m_hWnd)
        return;
    int fixedOrder = -1;
    if (fixedItem >= 0) {
        HDITEMA query = ItemQuery(HDI_ORDER, nullptr, 0);
        if (GetItem(fixedItem, &query))
            fixedOrder = query.iOrder;
        // Nothing lies to the right of the last column, so in that case all columns take part.
        if (fixedOrder == n - 1)
            fixedOrder = -1;
    }
    struct Column {
        int item, width, minimum, maximum;
    };
    std::vector<Column> columns;
    long long total = 0, totalMin = 0;
    for (int q = fixedOrder + 1; q < n; ++q) {
        const int item = OrderToIndex(q);
        ODHeaderItemEx record;
        if (!GetItemEx(item, &record))
            record = ODHeaderItemEx();
        Column c = {item, ReadWidth(item), record.minWidth, LimitOrNone(record.maxWidth)};
        total += c.width;
        totalMin += c.minimum;
        columns.push_back(c);
    }
    if (columns.empty())
        return;
    CWnd* parent = GetParent();
    RECT parentClient = {0, 0, 0, 0};
    if (parent)
        parent->GetClientRect(&parentClient);
    const int w = parentClient.right - parentClient.left;
    if (w <= 0)
        return;
    // When the minimums add up to more than the parent's width, the columns run past its edge
    // instead of shrinking below them.
    long long target = w > totalMin ? w : totalMin;
    if (fixedOrder >= 0) {
        RECT fixedRect;
        GetItemRect(fixedItem, &fixedRect);
        target -= fixedRect.right;
    }
    // Columns that are all 0 wide would otherwise divide by zero below.
    if (total < 1)
        total = 1;
    long long sum = 0;
    for (Column& c : columns) {
        // Widths of 100, 200 and 100 with a target of 600 become 150, 300 and 150. The product is
        // taken in long long, so it cannot overflow an int.
        long long width = c.width * target / total;
        if (width < c.minimum)
            width = c.minimum;
        if (width > c.maximum)
            width = c.maximum;
        c.width = int(width);
        sum += c.width;
    }
    // Rounding and limits leave a difference, which is dealt out one pixel per column and pass.
    // Three columns of 100 with a target of 400 get 133 each, and the first takes the missing
    // pixel. A pass that moves nothing means the columns are at their limits, and without that
    // exit the loop would not end.
    while (sum != target) {
        bool moved = false;
        for (Column& c : columns) {
            if (sum == target)
                break;
            if (sum < target && c.width < c.maximum) {
                ++c.width;
                ++sum;
                moved = true;
            } else if (sum > target && c.width > c.minimum) {
                --c.width;
                --sum;
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    // Widths are written only when the whole distribution is settled, and fitting is TRUE just
    // while they are.
    fitting = TRUE;
    for (const Column& c : columns) SetWidth(c.item, c.width);
    fitting = FALSE;
}

// ---- messages of the system header ----

LRESULT CODHeaderCtrl::OnInsertItem(WPARAM wParam, LPARAM)
{
    // An index past the end appends, as the system header does with it; a negative one turns into
    // a huge size_t and appends too.
    const size_t at = size_t(wParam) < records.size() ? size_t(wParam) : records.size();
    try {
        records.insert(records.begin() + std::ptrdiff_t(at), ODHeaderItemEx());
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const CMemoryException&) {
        return -1;
    }
    // The record is in place before the system inserts the item, so handlers called meanwhile find
    // indexes and records in step. If the system refuses, the record is taken out again.
    const LRESULT result = Default();
    if (result < 0)
        records.erase(records.begin() + std::ptrdiff_t(at));
    return result;
}

// Erasing shifts the later records down by one, just as the system renumbers its items. An index
// without a record still goes to the system, which decides on the result.
LRESULT CODHeaderCtrl::OnDeleteItem(WPARAM wParam, LPARAM)
{
    if (ValidRecord(int(wParam)))
        records.erase(records.begin() + std::ptrdiff_t(wParam));
    return Default();
}

LRESULT CODHeaderCtrl::OnSetImageList(WPARAM, LPARAM lParam)
{
    IMAGEINFO info = {};
    // The first image stands for the size of all. A null or empty list leaves the previous size,
    // which CalcItemWidth and DrawImagePart go on using.
    if (lParam && ImageList_GetImageInfo(HIMAGELIST(lParam), 0, &info)) {
        imageWidth = info.rcImage.right - info.rcImage.left;
        imageHeight = info.rcImage.bottom - info.rcImage.top;
    }
    return Default();
}

// Shows, moves or removes the drop marker. With wParam set, lParam packs a screen point, x in the
// low word; otherwise it is the gap itself, counted from 0 before the first column. OnMouseMove
// and EndDrag call it directly in the second form.
LRESULT CODHeaderCtrl::OnSetHotDivider(WPARAM wParam, LPARAM lParam)
{
    int position = int(lParam);
    if (wParam) {
        POINT p = {LONG(LOWORD(lParam)), LONG(HIWORD(lParam))};
        ScreenToClient(&p);
        position = DropPositionAt(p);
    }
    const int n = GetItemCount();
    // A negative gap takes the marker away, which is how a drag hides it. It is destroyed, not
    // hidden, and created anew on the next valid gap.
    if (position < 0 || position > n + 1) {
        if (dropMarker && dropMarker->m_hWnd)
            dropMarker->DestroyWindow();
        dropMarker = nullptr;
        return position;
    }
    RECT client;
    GetClientRect(&client);
    if (!dropMarker) {
        dropMarker = new CODFHDropWnd(dropMarkerColor);
        // Without a window the object is deleted here and the drag goes on without a marker.
        if (!dropMarker->Create(client.bottom)) {
            delete dropMarker;
            dropMarker = nullptr;
            return position;
        }
    }
    RECT r = {0, 0, 0, 0};
    POINT at;
    // A gap before a column is marked one pixel left of that column; the gap after the last one
    // has no column of its own and uses the last one's right edge.
    if (position < n) {
        GetItemRect(OrderToIndex(position), &r);
        at.x = r.left - 1;
    } else {
        GetItemRect(OrderToIndex(n - 1), &r);
        at.x = r.right;
    }
    at.y = client.bottom / 2;
    ClientToScreen(&at);
    dropMarker->MoveTo(at.x, at.y);
    return position;
}

LRESULT CODHeaderCtrl::OnLayout(WPARAM, LPARAM lParam)
{
    auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
    // The rectangle is widened before the system lays itself out in it, while the fixed height
    // below replaces the height the system has just worked out. Either step on the other side of
    // Default would have no effect.
    if (widenLayout && layout && layout->prc)
        layout->prc->right += 2 * ::GetSystemMetrics(SM_CXBORDER);
    const LRESULT result = Default();
    if (fixedHeight > 0 && layout && layout->pwpos)
        layout->pwpos->cy = fixedHeight;
    // During a divider drag the fitting waits for EndResize; otherwise it would work against the
    // width being dragged.
    if (autoFit && !resizing)
        FitColumns(-1);
    return result;
}

// Supplies the text for the tool that OnToolHitTest reports, taken from the record of the column
// last hit. Narrow and wide requests are both answered, since the tooltip may send either. The
// notification counts as handled even without a text, so the base class does not see it.
BOOL CODHeaderCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && (header->code == TTN_NEEDTEXTA || header->code == TTN_NEEDTEXTW)) {
        BOOL handled = FALSE;
        if (header->idFrom == kToolId && ValidRecord(hotItem) && !records[size_t(hotItem)].text.IsEmpty()) {
            const CString& text = records[size_t(hotItem)].text;
            if (header->code == TTN_NEEDTEXTA) {
                auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
                lstrcpynA(info->szText, text, int(sizeof info->szText));
                info->lpszText = info->szText;
            } else {
                auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
                const int size = int(sizeof info->szText / sizeof info->szText[0]);
                // Zero is returned when the text does not fit, and the buffer may then lack a
                // terminator, so one is put at its end.
                if (::MultiByteToWideChar(CP_ACP, 0, text, -1, info->szText, size) == 0)
                    info->szText[size - 1] = L'\0';
                info->lpszText = info->szText;
            }
            handled = TRUE;
        }
        if (result)
            *result = handled;
        return TRUE;
    }
    return CHeaderCtrl::OnNotify(wParam, lParam, result);
}

INT_PTR CODHeaderCtrl::OnToolHitTest(CPoint point, TOOLINFOA* info) const
{
    // A tool found by the base class goes first; the columns answer only where it has none.
    const INT_PTR own = CHeaderCtrl::OnToolHitTest(point, info);
    if (own != -1)
        return own;
    HDHITTESTINFO test = {};
    test.pt = point;
    const int item = HitTest(&test);
    if (item < 0)
        return -1;
    if (info) {
        GetItemRect(item, &info->rect);
        info->hwnd = m_hWnd;
        info->uFlags = 0x40000000;
        // The callback value makes the tooltip ask for its text by TTN_NEEDTEXT, which OnNotify
        // answers. All columns share one tool id, so it is the returned index that tells them
        // apart.
        info->lpszText = LPSTR_TEXTCALLBACKA;
        info->uId = kToolId;
    }
    return item;
}

// Windows sends this message ahead of mouse messages, but not while the mouse is captured. The
// stored column, its order and its hit flags therefore keep describing the pressed column through
// a whole drag, which the handlers below rely on.
LRESULT CODHeaderCtrl::OnNcHitTest(CPoint point)
{
    POINT p = point;
    ScreenToClient(&p);
    hitTest = {};
    hitTest.pt = p;
    HitTest(&hitTest);
    hotItem = hitTest.iItem;
    if (hotItem >= 0) {
        HDITEMA query = ItemQuery(HDI_ORDER, nullptr, 0);
        GetItem(hotItem, &query);
        hotItemOrder = query.iOrder;
        ODHeaderItemEx record;
        // A column without a record counts as resizable.
        hotItemResizable = !(GetItemEx(hotItem, &record) && (record.flags & kFixedWidth));
    }
    return Default();
}

BOOL CODHeaderCtrl::OnSetCursor(CWnd* wnd, UINT hitTestCode, UINT message)
{
    // A fixed column gets the plain arrow over its divider, and TRUE keeps the system from setting
    // its resize cursor.
    if (OnDivider() && hotItem >= 0 && !hotItemResizable) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    return CHeaderCtrl::OnSetCursor(wnd, hitTestCode, message);
}

void CODHeaderCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    // Swallowed, so the system does not report a divider double click for a fixed column.
    if (OnDivider() && hotItem >= 0 && !hotItemResizable)
        return;
    CHeaderCtrl::OnLButtonDblClk(flags, point);
}

// ---- dragging ----

void CODHeaderCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    pressFlags = flags;
    pressPoint = point;
    if (hotItem < 0) {
        Default();
        return;
    }
    // A snapshot of the column as it was pressed. The drag notifications and the drag window point
    // to it until the drag ends, so its text lives in the member buffer.
    draggedItem = ItemQuery(kDrawnFields | HDI_LPARAM | HDI_ORDER, draggedText, int(sizeof draggedText));
    GetItem(hotItem, &draggedItem);
    if (!GetItemEx(hotItem, &draggedRecord))
        draggedRecord = ODHeaderItemEx();
    if (hitTest.flags & HHT_ONHEADER) {
        RECT r;
        GetItemRect(hotItem, &r);
        InvalidateRect(&r, TRUE);
        pressed = TRUE;
    } else if (OnDivider()) {
        // Returning without Default keeps the system from starting its own divider tracking.
        if (!hotItemResizable)
            return;
        pressed = TRUE;
        // The clip and the resizing flag are set before Default, because the system starts
        // tracking in there and OnLayout tests the flag.
        ClipDividerDrag(point);
        resizing = TRUE;
    }
    Default();
}

// Keeps a divider drag within the limits by confining the pointer, so the system's tracking needs
// no correction afterwards.
void CODHeaderCtrl::ClipDividerDrag(CPoint point)
{
    ODHeaderItemEx record;
    GetItemEx(hotItem, &record);
    int minimum = record.minWidth, maximum = record.maxWidth;
    RECT item;
    GetItemRect(hotItem, &item);
    // With automatic fitting the columns to the right take up what this one gains or loses, so
    // their limits narrow its range.
    if (autoFit && hotItemOrder < GetItemCount() - 1) {
        long long restMin = 0, restMax = 0;
        for (int q = hotItemOrder + 1; q < GetItemCount(); ++q) {
            ODHeaderItemEx other;
            GetItemEx(OrderToIndex(q), &other);
            restMin += other.minWidth;
            restMax += LimitOrNone(other.maxWidth);
        }
        RECT client;
        GetClientRect(&client);
        // With a client edge at 400, this column starting at 100 and the rest needing at least 80,
        // the most it may take is 400 - 80 + 1 - 100 = 221. The next line does the same with their
        // maximums for the least.
        const long long narrowMax = client.right - restMin + 1 - item.left;
        const long long narrowMin = client.right - restMax + 1 - item.left;
        if (LimitOrNone(maximum) >= narrowMax)
            maximum = int(narrowMax);
        if (narrowMin >= minimum)
            minimum = int(narrowMin);
    }
    if (minimum <= 0 && maximum <= 0)
        return;
    // The cursor keeps its distance from the divider while the width runs over the range.
    const int offset = point.x - item.right;
    // A column from 100 to 180 grabbed at 182 has an offset of 2; with a minimum of 50 the pointer
    // stops at 152, where the divider stands at 150.
    POINT low = {item.left + minimum + offset, 0}, high = {item.left + LimitOrNone(maximum) + offset, 0};
    ClientToScreen(&low);
    ClientToScreen(&high);
    RECT clip;
    ::GetClipCursor(&clip);
    // Only left and right are replaced, so the pointer keeps its present vertical freedom. The
    // right edge of a clip rectangle is exclusive, hence the extra pixel.
    clip.left = low.x;
    clip.right = high.x + 1;
    cursorClipped = ::ClipCursor(&clip);
}

void CODHeaderCtrl::ReleaseDividerClip()
{
    // Frees the pointer only if this header confined it, so a clip set by someone else stays.
    // Repeated calls do nothing.
    if (cursorClipped)
        ::ClipCursor(nullptr);
    cursorClipped = FALSE;
}

// However a divider drag ends, the pointer is free again and the columns are fitted.
void CODHeaderCtrl::EndResize()
{
    ReleaseDividerClip();
    if (!resizing)
        return;
    resizing = FALSE;
    // The dragged column and those to its left keep their widths; the ones to its right take up
    // the difference.
    if (autoFit)
        FitColumns(hotItem);
}

// Gives the gap nearest to the point, or -1 off the items. For the column at order 2 from 100 to
// 200, x = 150 gives 2 and x = 151 gives 3.
int CODHeaderCtrl::DropPositionAt(POINT client) const
{
    HDHITTESTINFO test = {};
    test.pt = client;
    const int item = HitTest(&test);
    if (item < 0)
        return -1;
    HDITEMA query = ItemQuery(HDI_ORDER, nullptr, 0);
    GetItem(item, &query);
    RECT r;
    GetItemRect(item, &r);
    return query.iOrder + (client.x > (r.left + r.right) / 2 ? 1 : 0);
}

void CODHeaderCtrl::OnMouseMove(UINT, CPoint point)
{
    // EndPress clears both the pressed state and the flags, so moves after a cancelled press do
    // nothing.
    if (!pressed || !(pressFlags & MK_LBUTTON) || hotItem < 0)
        return;
    if (resizing) {
        Default();
        return;
    }
    if (!(hitTest.flags & HHT_ONHEADER))
        return;
    if (!dragging) {
        if (!(GetStyle() & HDS_DRAGDROP))
            return;
        const int dx = ::GetSystemMetrics(SM_CXDRAG), dy = ::GetSystemMetrics(SM_CYDRAG);
        // The pointer must leave this rectangle around the press point before a drag begins, so a
        // slightly unsteady click stays a click.
        const RECT still = {pressPoint.x - dx, pressPoint.y - dy, pressPoint.x + dx, pressPoint.y + dy};
        if (::PtInRect(&still, point))
            return;
        NMHEADERA begin = {};
        begin.hdr = {m_hWnd, UINT_PTR(GetDlgCtrlID()), UINT(HDN_BEGINDRAG)};
        begin.iItem = hotItem;
        begin.iButton = 1;
        begin.pitem = &draggedItem;
        const HWND parent = ::GetParent(m_hWnd);
        // A nonzero answer means the parent runs the drag itself. The header holds the capture but
        // creates no drag window, so later moves stop at the dragWnd test and no drop position is
        // worked out.
        if (parent && ::SendMessageA(parent, WM_NOTIFY, 0, LPARAM(&begin))) {
            SetCapture();
            dragging = TRUE;
            return;
        }
        RECT r;
        GetItemRect(hotItem, &r);
        ClientToScreen(&r);
        dragWnd = new CODFHDragWnd;
        if (!dragWnd->Create(r.left, r.top, r.right, r.bottom, this, hotItem, &draggedItem)) {
            delete dragWnd;
            dragWnd = nullptr;
        }
        // Emptied first: no point lies in an empty rectangle, so a missing or hidden target can
        // never be hit.
        dropTargetRect = {0, 0, 0, 0};
        if (dropTarget && ::IsWindow(dropTarget)) {
            const HWND shown = ::GetParent(dropTarget) ? ::GetParent(dropTarget) : dropTarget;
            if (::GetWindowLongPtrA(shown, GWL_STYLE) & WS_VISIBLE)
                ::GetWindowRect(dropTarget, &dropTargetRect);
        }
        SetCapture();
        dragging = TRUE;
    }
    if (!dragWnd)
        return;
    POINT screen = point;
    ClientToScreen(&screen);
    RECT own;
    dragWnd->GetWindowRect(&own);
    const int w = own.right - own.left, h = own.bottom - own.top;
    ::SetWindowPos(dragWnd->m_hWnd, HWND_TOPMOST, screen.x - w / 2, screen.y - h / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    int position = DropPositionAt(point);
    if (position >= 0) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        dropAction = kDroppedOnHeader;
    } else if (draggedRecord.flags & kNoDragOff) {
        ::SetCursor(::LoadCursor(nullptr, IDC_NO));
        dropAction = kNotDraggedOff;
    } else if (::PtInRect(&dropTargetRect, screen)) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        dropAction = kDroppedOnTarget;
    } else {
        HCURSOR off =
            dragOffCursorId ? ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(dragOffCursorId)) : nullptr;
        ::SetCursor(off ? off : ::LoadCursor(nullptr, IDC_NO));
        dropAction = kDroppedOff;
    }
    // Dropping into the gap on either side of the dragged column would change nothing, so neither
    // is offered: for order 2 these are gaps 2 and 3.
    if (position == hotItemOrder || position == hotItemOrder + 1)
        position = -1;
    if (position != dropPosition) {
        dropPosition = position;
        OnSetHotDivider(FALSE, position);
    }
}

void CODHeaderCtrl::Reorder(int from, int to)
{
    const int n = GetItemCount();
    if (n < 1 || from < 0 || from >= n)
        return;
    std::vector<int> order(static_cast<size_t>(n)), moved;
    try {
        // Room for all n entries is taken here, so the insertions below cannot fail for lack of
        // memory.
        moved.reserve(size_t(n));
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    GetOrderArray(order.data(), n);
    for (int i = 0; i < n; ++i)
        if (i != from)
            moved.push_back(order[size_t(i)]);
    // to counts gaps with the column still in place, so a move to the right loses one. In A B C D,
    // moving 1 to gap 3 inserts at 2 and gives A C B D.
    int at = from < to ? to - 1 : to;
    at = at < 0 ? 0 : (at > n - 1 ? n - 1 : at);
    moved.insert(moved.begin() + at, order[size_t(from)]);
    SetOrderArray(n, moved.data());
}

void CODHeaderCtrl::EndDrag()
{
    if (dragWnd && dragWnd->m_hWnd)
        dragWnd->DestroyWindow();
    dragWnd = nullptr;
    dragging = FALSE;  // before the release, whose WM_CAPTURECHANGED finds nothing left to end
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    dropPosition = -1;
    OnSetHotDivider(FALSE, -1);
    Invalidate(TRUE);
}

void CODHeaderCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    pressFlags = flags;
    pressPoint = point;
    pressed = FALSE;
    // A release anywhere frees the pointer, also off the items or over another column's body.
    ReleaseDividerClip();
    releasing = TRUE;
    if (hotItem >= 0) {
        if (hitTest.flags & HHT_ONHEADER) {
            if (!dragging) {
                RECT r;
                GetItemRect(hotItem, &r);
                InvalidateRect(&r, TRUE);
            } else {
                NMHEADERA end = {};
                end.hdr = {m_hWnd, UINT_PTR(GetDlgCtrlID()), UINT(HDN_ENDDRAG)};
                end.iItem = hotItem;
                end.pitem = &draggedItem;
                const HWND parent = ::GetParent(m_hWnd);
                const LRESULT answer = parent ? ::SendMessageA(parent, WM_NOTIFY, 0, LPARAM(&end)) : 0;
                // The header reorders only if the parent answers 0 or there is none; a nonzero
                // answer leaves the order to the parent.
                if (answer == 0 && dropPosition != -1)
                    Reorder(hotItemOrder, dropPosition);
                EndDrag();
            }
        }
    }
    Default();
    releasing = FALSE;
    // Comes after Default, so the system has set the final width before the other columns are
    // fitted to it.
    EndResize();
}

void CODHeaderCtrl::OnCancelMode()
{
    Default();
    EndPress();
}

// The system's divider tracking and a column drag both hold the capture: when another window
// takes it (a box opened meanwhile, say), the press ends as WM_CANCELMODE ends it. The release
// that lets the capture go ends the press itself.
void CODHeaderCtrl::OnCaptureChanged(CWnd* wnd)
{
    CHeaderCtrl::OnCaptureChanged(wnd);
    if (!releasing && (!wnd || wnd->GetSafeHwnd() != m_hWnd))
        EndPress();
}

// Ends a press without a drop: nothing is reordered and the parent gets no HDN_ENDDRAG.
void CODHeaderCtrl::EndPress()
{
    pressed = FALSE;
    pressFlags = 0;
    if (dragging)
        EndDrag();
    EndResize();
}

// ---- painting ----

void CODHeaderCtrl::OnPaint()
{
    // Created before the early returns, because it validates the update region; without it
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (!m_hWnd || !IsWindowVisible())
        return;
    RECT clip;
    if (dc.GetClipBox(&clip) == ERROR || ::IsRectEmpty(&clip))
        return;
    if (!doubleBuffered) {
        DrawHeader(&dc);
        return;
    }
    // The bitmap covers only the clip box, and the shifted window origin lets DrawHeader go on
    // using client coordinates.
    const int w = clip.right - clip.left, h = clip.bottom - clip.top;
    CBitmap bitmap;
    CDC mem;
    if (!bitmap.CreateCompatibleBitmap(&dc, w, h) || !mem.CreateCompatibleDC(&dc))
        return;
    mem.SelectObject(&bitmap);
    ::SetWindowOrgEx(mem, clip.left, clip.top, nullptr);
    DrawHeader(&mem);
    ::BitBlt(dc, clip.left, clip.top, w, h, mem, clip.left, clip.top, SRCCOPY);
}

void CODHeaderCtrl::DrawBackground(CDC* dc, const RECT* rect)
{
    if (headerImage->GetBits()) {
        const GdiObject<HBITMAP> copy(headerImage->CreateBitmap());
        ODDrawBitmap(dc, rect, copy.Get(), headerImageDrawMode);
    } else {
        dc->FillSolidRect(rect, backgroundColor);
    }
}

void CODHeaderCtrl::DrawHeader(CDC* dc)
{
    RECT clip;
    if (dc->GetClipBox(&clip) == ERROR)
        return;
    RECT client;
    GetClientRect(&client);
    DrawBackground(dc, &client);
    if (leftShadowImage->GetBits())
        leftShadowImage->Draw(*dc, nullptr, client.left, client.top);
    CFont f;
    f.CreateFontIndirect(&font);
    const SelectedObject fontIn(*dc, f);
    dc->SetBkColor(backgroundColor);
    dc->SetTextColor(textColor);
    const int n = GetItemCount();
    for (int position = 0; position < n; ++position) {
        const int index = OrderToIndex(position);
        char text[80];
        HDITEMA item = ItemQuery(kDrawnFields, text, int(sizeof text));
        GetItem(index, &item);
        RECT r;
        GetItemRect(index, &r);
        if (item.fmt & HDF_OWNERDRAW) {
            DRAWITEMSTRUCT draw = {};
            draw.CtlType = ODT_HEADER;
            draw.CtlID = UINT(GetDlgCtrlID());
            draw.itemID = UINT(index);
            draw.itemAction = ODA_DRAWENTIRE;
            draw.hwndItem = m_hWnd;
            draw.hDC = *dc;
            draw.rcItem = r;
            DrawItem(&draw);
        } else {
            RECT inner = {r.left + itemMargin, r.top, r.right - itemMargin, r.bottom};
            DrawItemEx(dc, inner, &item, index == sortColumn, sortAscending);
        }
        // The dark line takes the column's last pixel and the light one the pixel after it.
        // CLR_INVALID leaves a line out.
        auto line = [&](COLORREF colour, int x) {
            if (colour == CLR_INVALID)
                return;
            CPen pen;
            pen.CreatePen(PS_SOLID, 1, colour);
            const SelectedObject penIn(*dc, pen);
            ::MoveToEx(*dc, x, r.top + 2, nullptr);
            ::LineTo(*dc, x, r.bottom - 2);
        };
        line(dividerDark, r.right - 1);
        line(dividerLight, r.right);
    }
}

void CODHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

int CODHeaderCtrl::DrawImagePart(CDC* dc, const HDITEMA* item, int left, int right, const RECT& r, BOOL rightAligned,
                                 BOOL* drawn)
{
    *drawn = FALSE;
    const int room = right - left;
    if (!(item->mask & HDI_IMAGE) || !(item->fmt & HDF_IMAGE) || room < 1)
        return 0;
    HIMAGELIST list = GetImageList();
    if (!list)
        return 0;
    IMAGELISTDRAWPARAMS p = {};
    p.cbSize = sizeof p;
    p.himl = list;
    p.i = item->iImage;
    p.hdcDst = *dc;
    p.x = rightAligned ? right - imageWidth : left;
    p.y = (r.top + r.bottom) / 2 - imageHeight / 2;
    // The image is cropped to the room, but its full width is returned, so after a cropped image
    // the later parts find no room left.
    p.cx = imageWidth < room ? imageWidth : room;
    p.cy = imageHeight;
    p.rgbBk = CLR_NONE;
    p.rgbFg = CLR_DEFAULT;
    p.fStyle = ILD_TRANSPARENT;
    *drawn = ImageList_DrawIndirect(&p);
    return *drawn ? imageWidth : 0;
}

int CODHeaderCtrl::DrawTextPart(CDC* dc, const HDITEMA* item, RECT room, UINT align)
{
    const int width = room.right - room.left;
    if (!(item->mask & HDI_TEXT) || !(item->fmt & HDF_STRING) || width <= 0 || !item->pszText)
        return 0;
    const int length = int(std::strlen(item->pszText));
    dc->DrawText(item->pszText, length, &room, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | align);
    const int extent = dc->GetTextExtent(item->pszText, length).cx;
    return extent < width ? extent : width;
}

int CODHeaderCtrl::DrawBitmapPart(CDC* dc, const HDITEMA* item, int left, int right, const RECT& r, BOOL rightAligned)
{
    if (!(item->fmt & HDF_BITMAP) || !item->hbm)
        return 0;
    BITMAP b = {};
    // A bitmap is never cropped: one that is too wide is left out and takes no room.
    if (!::GetObjectA(item->hbm, sizeof b, &b) || b.bmWidth > right - left)
        return 0;
    const MemoryDC mem(*dc, item->hbm);
    const int x = rightAligned ? right - b.bmWidth : left;
    ::BitBlt(*dc, x, (r.top + r.bottom) / 2 - b.bmHeight / 2, b.bmWidth, b.bmHeight, mem, 0, 0, SRCCOPY);
    return b.bmWidth;
}

// Each part reports the width it used, and left and right close in by that plus a margin; a part
// that drew nothing costs no margin. If the item asks for an image that cannot be drawn, the parts
// after it are left out.
void CODHeaderCtrl::DrawItemEx(CDC* dc, RECT r, HDITEMA* item, BOOL isSortColumn, BOOL ascending)
{
    if (!item)
        return;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const int m = itemMargin, a = sortArrowWidth;
    int left = r.left, right = r.right;
    auto advance = [m](int w) { return w ? w + m : 0; };
    BOOL imageDrawn = FALSE;
    const BOOL goOn = !(item->fmt & HDF_IMAGE);
    switch (item->fmt & HDF_JUSTIFYMASK) {
    case HDF_RIGHT: {
        if (!(item->fmt & HDF_BITMAP_ON_RIGHT))
            left += advance(DrawBitmapPart(dc, item, left, right, r, FALSE));
        left += advance(DrawImagePart(dc, item, left, right, r, FALSE, &imageDrawn));
        if (!goOn && !imageDrawn)
            break;
        if (item->fmt & HDF_BITMAP_ON_RIGHT) {
            const int roomRight = right, roomLeft = left + (isSortColumn ? a + m : 0);
            right -= advance(DrawBitmapPart(dc, item, roomLeft, roomRight, r, TRUE));
        }
        if (isSortColumn)
            right -= advance(DrawSortArrow(dc, left, r.top, right, r.bottom, ascending, TRUE));
        DrawTextPart(dc, item, RECT{left, r.top, right, r.bottom}, DT_RIGHT);
        break;
    }
    case HDF_CENTER: {
        left += advance(DrawImagePart(dc, item, left, right, r, FALSE, &imageDrawn));
        if (!goOn && !imageDrawn)
            break;
        right -= advance(DrawBitmapPart(dc, item, left, right, r, TRUE));
        if (isSortColumn)
            right -= advance(DrawSortArrow(dc, left, r.top, right, r.bottom, ascending, TRUE));
        DrawTextPart(dc, item, RECT{left, r.top, right, r.bottom}, DT_CENTER);
        break;
    }
    default: {
        left += advance(DrawImagePart(dc, item, left, right, r, FALSE, &imageDrawn));
        if (!goOn && !imageDrawn)
            break;
        // Room for the arrow is held back from the text. In an item from 0 to 100 with arrow 8 and
        // margin 6, long text ends at 86, left moves to 92, and the arrow just fits.
        const int textRight = isSortColumn ? r.right - (a + m) : r.right;
        left += advance(DrawTextPart(dc, item, RECT{left, r.top, textRight, r.bottom}, DT_LEFT));
        if (isSortColumn)
            left += advance(DrawSortArrow(dc, left, r.top, right, r.bottom, ascending, FALSE));
        DrawBitmapPart(dc, item, left, right, r, TRUE);
        break;
    }
    }
    dc->SetBkMode(oldMode);
}

int CODHeaderCtrl::DrawSortArrow(CDC* dc, int left, int top, int right, int bottom, BOOL ascending, BOOL rightAligned)
{
    const int a = sortArrowWidth, h = sortArrowHeight;
    if (!showSortArrow || right - left <= 0 || a > right - left)
        return 0;
    // Centres the arrow: a height of 8 between 0 and 20 starts at (20 - 8 - 0 - 1) >> 1 = 5.
    const int y0 = top + ((bottom - h - top - 1) >> 1);
    const int x0 = rightAligned ? right - a : left;
    const int mx = x0 + ((a - 1) >> 1);
    CPen light, dark;
    light.CreatePen(PS_SOLID, 1, arrowLight);
    dark.CreatePen(PS_SOLID, 1, arrowDark);
    const HDC hdc = *dc;
    // The dark pen is swapped in within the light one's selection, which ends both.
    const SelectedObject lightIn(hdc, light);
    if (ascending) {
        ::MoveToEx(hdc, mx + 1, y0, nullptr);
        ::LineTo(hdc, x0 + a - 1, y0 + h - 1);
        ::LineTo(hdc, x0, y0 + h - 1);
        ::SelectObject(hdc, dark);
        ::MoveToEx(hdc, mx, y0, nullptr);
        ::LineTo(hdc, x0, y0 + h - 1);
    } else {
        ::MoveToEx(hdc, mx + 1, y0 + h - 1, nullptr);
        ::LineTo(hdc, x0 + a - 1, y0);
        ::SelectObject(hdc, dark);
        ::MoveToEx(hdc, mx, y0 + h - 1, nullptr);
        ::LineTo(hdc, x0, y0);
        ::LineTo(hdc, x0 + a, y0);
    }
    return a;
}

void CODHeaderCtrl::OnSysColorChange()
{
    CHeaderCtrl::OnSysColorChange();
    arrowLight = 0x598096;
    arrowDark = 0x00020A;
    backgroundColor = ::GetSysColor(COLOR_BTNFACE);
}

// Only the font's description is kept, from which measuring and painting create their own fonts. A
// null font leaves the previous description.
LRESULT CODHeaderCtrl::OnSetFont(WPARAM wParam, LPARAM)
{
    const LRESULT result = Default();
    if (wParam)
        ::GetObjectA(HFONT(wParam), sizeof font, &font);
    return result;
}

// ---- the drag window ----

BEGIN_MESSAGE_MAP(CODFHDragWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CODFHDragWnd::CODFHDragWnd() { ODRegisterControlClass("MFCODFHDragWnd", CS_SAVEBITS); }

// The owner and the item are kept as pointers, so both must outlive the window. It is created
// hidden and shown by the first SetWindowPos in OnMouseMove.
BOOL CODFHDragWnd::Create(int left, int top, int right, int bottom, CODHeaderCtrl* owner, int index, HDITEMA* shown)
{
    header = owner;
    itemIndex = index;
    item = shown;
    ownsItself = CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "MFCODFHDragWnd", "", WS_POPUP | WS_DISABLED,
                          RECT{left, top, right, bottom}, nullptr, 0);
    return ownsItself;
}

void CODFHDragWnd::OnPaint()
{
    CPaintDC dc(this);
    if (!m_hWnd || !IsWindowVisible() || !header)
        return;
    RECT client;
    GetClientRect(&client);
    if (!header->IsDoubleBuffered()) {
        DrawContent(&dc);
        return;
    }
    CBitmap bitmap;
    CDC mem;
    if (!bitmap.CreateCompatibleBitmap(&dc, client.right, client.bottom) || !mem.CreateCompatibleDC(&dc))
        return;
    mem.SelectObject(&bitmap);
    DrawContent(&mem);
    dc.BitBlt(0, 0, client.right, client.bottom, &mem, 0, 0, SRCCOPY);
}

void CODFHDragWnd::DrawContent(CDC* dc)
{
    RECT client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, header->GetBackgroundColor());
    CFont f;
    f.CreateFontIndirect(&header->GetLogFont());
    const SelectedObject fontIn(*dc, f);
    dc->SetBkColor(header->GetBackgroundColor());
    dc->SetTextColor(header->GetTextColor());
    header->DrawBackground(dc, &client);
    // Uses the header's own drawing, so the dragged picture matches the column, here over the
    // whole client area without side margins.
    header->DrawItemEx(dc, client, item, header->GetSortColumn() == itemIndex, header->GetSortAscending());
}

// ---- the drop marker ----

BEGIN_MESSAGE_MAP(CODFHDropWnd, CWnd)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CODFHDropWnd::CODFHDropWnd(COLORREF value) : colour(value)
{
    brush.CreateSolidBrush(colour);
    // The window paints its own brush; the class's background is never used.
    ODRegisterControlClass("MFCODFHDropWnd", CS_SAVEBITS);
}

BOOL CODFHDropWnd::Create(int headerHeight)
{
    // The marker stands out 10 pixels above and below the header. For a header 20 high it is 40
    // high, with the arrow tips at 9 and 30.
    height = headerHeight + 20;
    if (!CreateEx(WS_EX_TOOLWINDOW, "MFCODFHDropWnd", "", WS_POPUP | WS_DISABLED, RECT{0, 0, 12, height}, nullptr, 0))
        return FALSE;
    ownsItself = TRUE;
    const int h = height;
    const POINT top[7] = {{8, 0}, {8, 4}, {11, 4}, {6, 9}, {1, 4}, {4, 4}, {4, 0}};
    const POINT bottom[7] = {{4, h}, {4, h - 4}, {0, h - 4}, {6, h - 10}, {12, h - 4}, {8, h - 4}, {8, h}};
    GdiObject<HRGN> upper(::CreatePolygonRgn(top, 7, ALTERNATE));
    const GdiObject<HRGN> lower(::CreatePolygonRgn(bottom, 7, ALTERNATE));
    ::CombineRgn(upper.Get(), upper.Get(), lower.Get(), RGN_OR);
    // The window owns the region from here on.
    if (SetWindowRgn(upper.Get(), TRUE))
        upper.Release();
    return TRUE;
}

// Fills the whole rectangle; the window region set in Create cuts it down to the two arrows.
BOOL CODFHDropWnd::OnEraseBkgnd(CDC* dc)
{
    const RECT r = {0, 0, 12, height};
    dc->FillRect(&r, &brush);
    return TRUE;
}

void CODFHDropWnd::MoveTo(int x, int y)
{
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, x - 6, y - height / 2, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CODFHDropWnd::SetColor(COLORREF value)
{
    colour = value;
    brush.CreateSolidBrush(colour);  // replaces the old brush
    if (m_hWnd)
        Invalidate(TRUE);
}
