// CODListCtrl: creation, rows and cells (stored or owner-data through the cache), the entry
// row, finding, the display order, the colour table, palette and image lists, notifications,
// options, the column state in the application's profile, the skin and the list-view
// messages. Rests on CODListCellString, CODListHeaderCtrl, the scroll container and ODSkin.
#include "CODListCtrl.h"

#include <mbstring.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "CImageList.h"
#include "CWinApp.h"
#include "Exceptions.h"
#include "GdiHandles.h"
#include "KOImageList.h"
#include "ModuleState.h"
#include "ODCtrlLib.h"
#include "ODSkin.h"

// Holds the list's data and serves its cells from stored rows, from the entry row at index -1 or,
// under ODLS_OWNERDATA, from the parent's answers to ODLN_GETROWDATA. Reads run through GetItem to
// GetRowRecord; cell writes run through SetItem, which changes a copy of the record and stores it
// with SetRowRecord. Rows are named by index, but the focus is a display position: displayOrder
// leads from position to row, and PositionOfRow leads back through a map rebuilt on demand. Code
// that adds or removes rows must renumber displayOrder, selectedRows, editRow and rowsLeaving
// together and set orderDirty. The value -2 stands for no row or no position.
IMPLEMENT_DYNCREATE(CODListCtrl, CWnd)

BEGIN_MESSAGE_MAP(CODListCtrl, CWnd)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_MESSAGE(WM_QUERYNEWPALETTE, OnQueryNewPalette)
    ON_MESSAGE(WM_PALETTECHANGED, OnPaletteChanged)
    ON_WM_ERASEBKGND()
    ON_WM_NCPAINT()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_NCCALCSIZE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
    ON_MESSAGE(WM_SETFONT, OnSetFontMessage)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChange)
    ON_NOTIFY(ODLN_ENDEDIT, 0, OnEditorEnded)
END_MESSAGE_MAP()

// The system's colours need no window, so they can be the start values; the 13th (tree lines)
// has no skin key and stays black.
COLORREF CODListCtrl::classColors[13] = {::GetSysColor(COLOR_WINDOW),
                                         ::GetSysColor(COLOR_HIGHLIGHT),
                                         ::GetSysColor(COLOR_BTNFACE),
                                         ::GetSysColor(COLOR_WINDOWTEXT),
                                         ::GetSysColor(COLOR_HIGHLIGHTTEXT),
                                         ::GetSysColor(COLOR_WINDOWTEXT),
                                         ::GetSysColor(COLOR_BTNFACE),
                                         ::GetSysColor(COLOR_BTNFACE),
                                         ::GetSysColor(COLOR_3DLIGHT),
                                         ::GetSysColor(COLOR_BTNSHADOW),
                                         ::GetSysColor(COLOR_BTNHIGHLIGHT),
                                         ::GetSysColor(COLOR_3DDKSHADOW),
                                         0};
int CODListCtrl::bkImageID = 0, CODListCtrl::topLeftImageID = 0, CODListCtrl::topImageID = 0,
    CODListCtrl::leftImageID = 0;
// Shared by all lists of the process: SetOption 14 and 15 on one list change these two for the
// others as well.
char CODListCtrl::exportSeparator = '\t';
std::string CODListCtrl::exportIndent = "  ";

namespace {

// Same order as the first 12 entries of classColors: LoadSkin pairs the two arrays by index, so an
// entry moved here must move there too.
const char* const kColorKeys[12] = {"ColorBackground", "ColorBkSelected",   "ColorBkSelectedNoFocus",
                                    "ColorText",       "ColorTextSelected", "ColorTextSelectedNoFocus",
                                    "ColorGrid",       "Color3DFace",       "Color3DLight",
                                    "Color3DShadow",   "Color3DHilight",    "Color3DDarkShadow"};

// Each constructor calls this, so a class already registered for the instance is left as it is.
// Failure throws, because a constructor has no result to return.
void RegisterListClass()
{
    WNDCLASSA wc = {};
    if (::GetClassInfoA(AfxGetInstanceHandle(), "ODListCtrl", &wc))
        return;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    // A system colour stands in for a brush handle only with 1 added, so that colour index 0 is
    // not taken for a null brush.
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "ODListCtrl";
    if (!::RegisterClassA(&wc))
        AfxThrowResourceException();
}

// A blank record with the given number of cells. Callers pass the column count, since cells are
// addressed by column definition index.
ODListRow NewRow(int cells)
{
    ODListRow row;
    row.cells.ResetCells(cells);
    return row;
}

ODListItem ItemOf(UINT mask, int row, int column)
{
    ODListItem item = {};
    item.mask = mask;
    item.row = row;
    item.column = column;
    return item;
}

// A text cut to at most kMaxText bytes, never inside a double-byte character.
std::string CutText(const char* text)
{
    size_t n = 0;
    while (text[n] && n < size_t(CODListCtrl::kMaxText)) {
        // A lead byte directly before the terminator counts as one byte, so the scan can't step
        // over the end of the text. When a two-byte character would start on the last permitted
        // byte, the next test stops the cut one byte short of kMaxText. The text must not be null.
        const size_t step = ::IsDBCSLeadByte(BYTE(text[n])) && text[n + 1] ? 2 : 1;
        if (n + step > size_t(CODListCtrl::kMaxText))
            break;
        n += step;
    }
    return std::string(text, n);
}

}  // namespace

CODListCtrl::CODListCtrl()
{
    RegisterListClass();
    CODListCellString::SetSeparator(CODListCellString::separator);
    // -2 marks an empty slot; lookups are made for rows from 0 up only, so it can't match.
    std::fill(std::begin(cacheKeys), std::end(cacheKeys), -2);
    std::copy(std::begin(classColors), std::end(classColors), colors);
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof normalLogFont, &normalLogFont);
    topLeftImage = std::make_unique<CKOMemBitmap>();
    leftImage = std::make_unique<CKOMemBitmap>();
    topImage = std::make_unique<CKOMemBitmap>();
    wheelScrollLines = CODListCtrl::GetWheelScrollLines();
}

CODListCtrl::~CODListCtrl()
{
    // The chooser keeps a plain pointer to its list, so the link is cut before anything here is
    // torn down.
    SetColumnChooser(nullptr);
    // Destroyed here, while the object is still a CODListCtrl, so that OnDestroy of this class
    // runs and announces the rows; in the base destructor its handlers would no longer be reached.
    if (m_hWnd)
        DestroyWindow();
    // Last, because OnDestroy still walks the tree through DeleteAllItems.
    FreeTreeItems(&treeRoot);
}

BOOL CODListCtrl::Create(DWORD windowStyle, const RECT& rect, CWnd* parent, UINT id)
{
    // CWnd::Create reaches PreSubclassWindow before it returns. The flag makes that call do
    // nothing, so Init runs once, on the finished window.
    createdByCreate = TRUE;
    if (!CWnd::Create("ODListCtrl", nullptr, windowStyle, rect, parent, id))
        return FALSE;
    return Init();
}

// Sets up a list attached to an existing window, such as a dialog control, for which Create never
// ran. There is no result to return, so a failed Init throws.
void CODListCtrl::PreSubclassWindow()
{
    if (createdByCreate)
        return;
    if (!Init())
        AfxThrowMemoryException();
    if (style & ODLS_NOSORTHEADER)
        header.ShowSortArrow(FALSE, TRUE);
}

BOOL CODListCtrl::Init()
{
    ODMarkControlWindow(m_hWnd, "ODListCtrl", kODListCtrlCode);
    if (!header.m_hWnd && !header.Create(WS_CHILD | WS_VISIBLE | 0xC3, {0, 0, 0, 0}, this, kHeaderId))
        return FALSE;
    // The parent's font becomes the base font; if the parent reports none, the default GUI font
    // loaded by the constructor stays.
    if (HWND parent = ::GetParent(m_hWnd)) {
        LOGFONTA parentFont;
        if (HFONT font = HFONT(::SendMessageA(parent, WM_GETFONT, 0, 0));
            font && ::GetObjectA(font, sizeof parentFont, &parentFont))
            normalLogFont = parentFont;
    }
    // The low 16 bits are the control's own styles. From here on this member is what the list
    // tests and what GetStyle reports, so changing those bits in the window alone has no effect on
    // the code here.
    style = CWnd::GetStyle() & 0xFFFF;
    BuildFonts(normalLogFont);
    OnSetFontMessage(WPARAM(normalFont.Get()), FALSE);
    RECT client;
    GetClientRect(&client);
    Layout(client.right, client.bottom);
    ResetColors();
    // The bitmap is handed over: SetBkImage deletes it after copying. The TRUE in the next call
    // does the same for the three decoration bitmaps.
    SetBkImage(ODGetSkinBitmap(bkImageID, "KOImage"));
    SetDecorationImages(TRUE, ODGetSkinBitmap(topLeftImageID, "KOImage"), ODGetSkinBitmap(leftImageID, "KOImage"),
                        ODGetSkinBitmap(topImageID, "KOImage"));
    std::copy(classColors, classColors + 12, colors);
    return TRUE;
}

// The rows go first, while the window still exists and ODLN_ROWDELETED can still reach the parent.
// An owner-data list has no rows of its own to announce.
void CODListCtrl::OnDestroy()
{
    DeleteAllItems();
    CWnd::OnDestroy();
}

DWORD CODListCtrl::GetStyle() const { return (CWnd::GetStyle() & 0xFFFF0000) | style; }

// SetItem skips scrolling and repainting while redrawOn is off, so switching it on again sets both
// bars and repaints once for the whole batch of changes.
void CODListCtrl::SetRedraw(BOOL on)
{
    redrawOn = on;
    SendMessage(WM_SETREDRAW, on);
    if (on) {
        ApplyHScroll();
        ApplyVScroll();
        Invalidate();
    }
}

// ---- rows and cells ----

int CODListCtrl::GetItemCount() const { return (style & ODLS_OWNERDATA) ? displayCount : CountRows(); }

// Accepts -1, the entry row, which exists even in an empty list and under ODLS_OWNERDATA.
BOOL CODListCtrl::ValidRow(int row) const { return row >= -1 && row < GetItemCount(); }

// The cache has one possible slot per row: row r and row r + kCacheSize share a slot, and
// cacheKeys tells which of them is in it. A row pushed out by the other gives null.
ODListRow* CODListCtrl::GetCachedRow(int row)
{
    if (row < 0)
        return nullptr;
    const int slot = row % kCacheSize;
    return cacheKeys[slot] == row ? &cache[slot] : nullptr;
}

// Takes the slot over from whichever row held it and blanks the record. A pointer returned earlier
// for that slot now shows the new row, so code that keeps a record across further reads must copy
// it.
ODListRow* CODListCtrl::CacheRow(int row)
{
    if (row < 0)
        return nullptr;
    const int slot = row % kCacheSize;
    cacheKeys[slot] = row;
    cache[slot] = NewRow(int(columns.size()));
    return &cache[slot];
}

// -2 empties the whole cache and -1 blanks the entry row. Another row is dropped only if its slot
// still holds it, so a row sharing the slot is not lost.
void CODListCtrl::UncacheRow(int row)
{
    if (row == -2) {
        std::fill(std::begin(cacheKeys), std::end(cacheKeys), -2);
    } else if (row == -1) {
        entryRowInUse = FALSE;
        entryRow = NewRow(int(columns.size()));
    } else if (row >= 0 && cacheKeys[row % kCacheSize] == row) {
        cacheKeys[row % kCacheSize] = -2;
    }
}

void CODListCtrl::DropCachedRow(int row)
{
    // Never the entry row: dropping it would lose what it holds.
    if (row >= 0 && ((style & ODLS_OWNERDATA) || keepOwnerRows))
        UncacheRow(row);
}

// Gives a pointer into the entry row, the stored rows or the cache, or null for a row out of
// range. It holds only until the rows change or another row takes the cache slot. A column of -1
// asks for the row's own fields without any cell.
ODListRow* CODListCtrl::GetRowRecord(int row, int column, UINT mask)
{
    if (row == -1)
        return &entryRow;
    if (!(style & ODLS_OWNERDATA))
        return row >= 0 && row < CountRows() ? &rows[size_t(row)] : nullptr;
    if (row < 0 || row >= displayCount)
        return nullptr;
    // With keepOwnerRows a cached row answers without the parent. A ParseCell result of 0 is taken
    // as a cell not yet fetched, so the parent is then asked for that column and the cells fetched
    // before stay.
    if (ODListRow* cached = GetCachedRow(row); cached && keepOwnerRows) {
        if (column < 0 || cached->cells.ParseCell(column, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != 0)
            return cached;
        RequestRowData(cached, row, column, mask);
        return cached;
    }
    // Without keepOwnerRows the cached copy is not reused: each read blanks the slot and asks the
    // parent again.
    ODListRow* slot = CacheRow(row);
    RequestRowData(slot, row, column, mask);
    return slot;
}

// Writing the entry row also marks it as in use. Rows of an owner-data list are refused because
// the parent holds them; a changed copy of a cached record is then simply lost.
BOOL CODListCtrl::SetRowRecord(int row, const ODListRow& record)
{
    if (row == -1) {
        entryRow = record;
        entryRowInUse = TRUE;
        return TRUE;
    }
    if ((style & ODLS_OWNERDATA) || row < 0 || row >= CountRows())
        return FALSE;
    rows[size_t(row)] = record;
    return TRUE;
}

// Asks the parent for one row and, with a column from 0 up, for one cell, then stores the answer
// in the record. The message is sent, not posted, so the local text buffer is still alive when the
// parent fills it. The parent may also point item.text at a string of its own, which is copied
// before the method returns.
void CODListCtrl::RequestRowData(ODListRow* record, int row, int column, UINT mask)
{
    if (!record)
        return;
    char text[kMaxText + 1] = "";
    ODListDataNotify request = {};
    FillNotify(&request.hdr, ODLN_GETROWDATA);
    request.item.mask = mask | (column >= 0 ? ODLIF_TEXT : 0);
    request.item.row = row;
    request.item.column = column;
    if (column >= 0) {
        request.item.text = text;
        request.item.textSize = int(sizeof text);
    }
    SendNotify(&request.hdr);
    // The answer's mask decides what counts. A bit that was asked for and is left set counts as
    // answered, with the value the request began with: an untouched ODLIF_TEXT gives an empty
    // text, while a cleared one gives a cell without text.
    const ODListItem& a = request.item;
    if (column >= 0) {
        // The buffer has kMaxText + 1 bytes, so a parent that fills all of it would leave no
        // terminator.
        text[kMaxText] = '\0';
        const char* answered = (a.mask & ODLIF_TEXT) && a.text ? a.text : nullptr;
        const std::string cut = answered ? CutText(answered) : std::string();
        record->cells.ReplaceCell(column, (a.mask & ODLIF_IMAGE) ? a.image : -1,
                                  (a.mask & ODLIF_OVERLAY) ? a.overlay : -1, (a.mask & ODLIF_CHECK) ? a.check : -1,
                                  (a.mask & ODLIF_COLOR) ? a.textColor : -1, answered ? cut.c_str() : nullptr);
    }
    // These fields belong to the row but are rewritten by the answer for any column, so the parent
    // has to give them whichever column it is asked for. Only itemData keeps its former value when
    // not answered.
    record->rowColor = (a.mask & ODLIF_ROWCOLOR) ? a.rowColor : -1;
    record->extraHeight = (a.mask & ODLIF_EXTRAHEIGHT) ? a.extraHeight : 0;
    record->state = (a.mask & ODLIF_STATE) ? a.state : 0;
    record->indent = (a.mask & ODLIF_INDENT) ? a.indent : -1;
    if (a.mask & ODLIF_DATA)
        record->itemData = a.itemData;
}

// The mask works both ways: on entry it says what is wanted, on return what the cell and row
// really have. Text is returned only if the caller also supplied a buffer.
BOOL CODListCtrl::GetItem(ODListItem* item)
{
    if (!item || !ValidRow(item->row) || item->column < 0 || item->column >= int(columns.size()))
        return FALSE;
    const BOOL wantText = (item->mask & ODLIF_TEXT) && item->text;
    const ODListRow* rec = GetRowRecord(item->row, item->column, item->mask);
    if (!rec)
        return FALSE;
    // In and out: the buffer's size goes in, and a negative value afterwards is read as a cell
    // without text, which is different from an empty text.
    int size = wantText ? item->textSize : 0;
    int image, overlay, check, colour;
    if (rec->cells.ParseCell(item->column, &image, &overlay, &check, &colour, wantText ? item->text : nullptr, &size) <
        0)
        return FALSE;
    UINT mask = rec->rowColor >= 0 ? ODLIF_ROWCOLOR : 0;
    if (rec->extraHeight != 0)
        mask |= ODLIF_EXTRAHEIGHT;
    if (rec->indent >= 0)
        mask |= ODLIF_INDENT;
    if (wantText && size >= 0)
        mask |= ODLIF_TEXT;
    if (image >= 0)
        mask |= ODLIF_IMAGE;
    if (overlay >= 0)
        mask |= ODLIF_OVERLAY;
    if (check >= 0)
        mask |= ODLIF_CHECK;
    if (colour >= 0)
        mask |= ODLIF_COLOR;
    // State and data have no value meaning "none", so their bits are set on each success, while a
    // negative image, check or colour leaves its bit clear.
    item->mask = mask | ODLIF_STATE | ODLIF_DATA;
    item->image = image;
    item->overlay = overlay;
    item->check = check;
    item->textColor = colour;
    item->rowColor = rec->rowColor;
    item->extraHeight = rec->extraHeight;
    item->indent = rec->indent;
    item->state = rec->state;
    item->itemData = rec->itemData;
    return TRUE;
}

// Reads one cell into a fresh item; a null buffer leaves the text out. The buffer is emptied
// first, so callers find an empty string when the cell has no text or the read fails.
BOOL CODListCtrl::ReadCell(int row, int column, ODListItem* item, char* buffer, int size)
{
    *item = ODListItem();
    item->mask = buffer ? ODLIF_TEXT : 0;
    item->row = row;
    item->column = column;
    item->text = buffer;
    item->textSize = size;
    if (buffer && size > 0)
        buffer[0] = '\0';
    return GetItem(item);
}

// Changes only the fields named in the mask. ReadCell unpacks the cell, the named fields are laid
// over it, and ReplaceCell packs it again. It needs a valid column even when only row fields
// change, and refuses owner-data lists, their entry row included.
BOOL CODListCtrl::SetItem(const ODListItem* item, BOOL inserting)
{
    if (!item || (style & ODLS_OWNERDATA))
        return FALSE;
    if (item->column < 0 || item->column >= int(columns.size()))
        return FALSE;
    const ODListRow* current = GetRowRecord(item->row, item->column, 0);
    if (!current)
        return FALSE;
    // Works on a copy, so the stored row stays as it was if memory runs out while the text is cut
    // or the cell is packed.
    ODListRow rec = *current;
    CODListCellString::Cell cell;
    if (!rec.cells.ReadCell(item->column, &cell))
        return FALSE;
    if (item->mask & ODLIF_TEXT) {
        // A null text with ODLIF_TEXT removes the cell's text; an empty string stores an empty
        // one.
        cell.hasText = item->text != nullptr;
        cell.text = item->text ? CutText(item->text) : std::string();
    }
    const UINT m = item->mask;
    if (m & ODLIF_COLOR)
        cell.colour = item->textColor;
    if (m & ODLIF_IMAGE)
        cell.image = item->image;
    if (m & ODLIF_OVERLAY)
        cell.overlay = item->overlay;
    if (m & ODLIF_CHECK)
        cell.check = item->check;
    if (m & ODLIF_ROWCOLOR)
        rec.rowColor = item->rowColor;
    if (m & ODLIF_EXTRAHEIGHT)
        rec.extraHeight = item->extraHeight;
    if (m & ODLIF_INDENT)
        rec.indent = item->indent;
    if (m & ODLIF_DATA)
        rec.itemData = item->itemData;
    // Focus, selection and the tree marks are the list's own.
    constexpr DWORD kOwnBits = ODLIS_FOCUSED | ODLIS_SELECTED | ODLIS_COLLAPSED | ODLIS_EXPANDED;
    // Selection is changed through SetItemState instead, which also keeps selectedRows in step,
    // and focus through SetFocusCell, which moves focusPos.
    if (m & ODLIF_STATE)
        rec.state = (rec.state & kOwnBits) | (item->state & ~kOwnBits);
    rec.cells.ReplaceCell(item->column, cell.image, cell.overlay, cell.check, cell.colour,
                          cell.hasText ? cell.text.c_str() : nullptr);
    SetRowRecord(item->row, rec);
    if (redrawOn && m_hWnd) {
        if (inserting)
            ApplyVScroll();
        InvalidateRow(item->row);
    }
    return TRUE;
}

// Returns the new row, -1 for a null item, or -2 when the style forbids it or the row could not be
// made. ODLS_TREE lists are refused because their rows belong to tree items.
int CODListCtrl::InsertItem(const ODListItem* item)
{
    if (!item)
        return -1;
    if (style & (ODLS_OWNERDATA | ODLS_TREE))
        return -2;
    return InsertRow(item);
}

// Runs one step that allocates: FALSE when memory ran out, in the standard library's or the
// class library's terms.
template <class Step>
static BOOL Allocated(Step step)
{
    try {
        step();
        return TRUE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    } catch (const CMemoryException&) {
        return FALSE;
    }
}

// Tree rows stay out of the display order: its rebuild places them. Both arrays grow before
// anything is renumbered, so running out of memory at any step leaves the list as it was.
int CODListCtrl::InsertRow(const ODListItem* item)
{
    if (clearing)
        return -2;
    // A row outside 0 to the row count means "append". The result, not the index passed in, tells
    // where the row went.
    const int row = item->row < 0 || item->row > CountRows() ? CountRows() : item->row;
    const BOOL inOrder = !(style & (ODLS_TREEROWS | ODLS_TREE));
    const int position = std::min(row, int(displayOrder.size()));
    // An open editor at or below the new row would stand over another row from now on.
    if (editWindow && !editEnding && row <= editRow)
        EndEdit(TRUE, nullptr);
    if (!Allocated([&] { rows.insert(rows.begin() + row, NewRow(int(columns.size()))); }))
        return -2;
    if (inOrder && !Allocated([&] { displayOrder.insert(displayOrder.begin() + position, row); })) {
        rows.erase(rows.begin() + row);
        return -2;
    }
    // The other entries at or above the new index move up by one. With the order {2,0,3,1},
    // inserting row 1 first gives {2,1,0,3,1}; skipping the new entry at position 1, this makes it
    // {3,1,0,4,2}, so the old rows keep their sequence.
    if (inOrder)
        for (int p = 0; p < int(displayOrder.size()); ++p)
            if (p != position && displayOrder[size_t(p)] >= row)
                ++displayOrder[size_t(p)];
    orderDirty = TRUE;
    ODListItem record = *item;
    record.row = row;
    // SetItem refuses a column out of range, which would leave the new row blank, so the contents
    // go to the first column.
    if (record.column < 0 || record.column >= int(columns.size()))
        record.column = 0;
    // The last step that can fail and be undone. The undo reverses the numbering above;
    // selectedRows, the edited row, displayCount and the focus are untouched until after it and
    // need no repair.
    if (!Allocated([&] { SetItem(&record, TRUE); })) {
        if (inOrder) {
            displayOrder.erase(displayOrder.begin() + position);
            for (int& r : displayOrder)
                if (r > row)
                    --r;
        }
        rows.erase(rows.begin() + row);
        return -2;
    }
    for (int& s : selectedRows)
        if (s >= row)
            ++s;
    FollowInsertedRow(row);
    ++displayCount;
    // The focus is a position, so it moves with the row it stands on.
    if (inOrder && focusPos >= position)
        ++focusPos;
    if (m_hWnd)
        ApplyVScroll();
    return row;
}

// A negative image, check or colour means "not given". The const is cast away only because
// ODListItem serves reading too; on this path the text is just copied. A null text gives a cell
// without text.
int CODListCtrl::InsertItem(int row, LPCSTR text, int image, int check, int textColor)
{
    ODListItem item = {};
    item.mask = ODLIF_TEXT;
    item.row = row;
    item.text = const_cast<LPSTR>(text);
    if (textColor >= 0)
        item.mask |= ODLIF_COLOR;
    if (image >= 0)
        item.mask |= ODLIF_IMAGE;
    if (check >= 0)
        item.mask |= ODLIF_CHECK;
    item.textColor = textColor;
    item.image = image;
    item.check = check;
    return InsertItem(&item);
}

int CODListCtrl::AddItem(LPCSTR text, int image, int check, int textColor)
{
    return InsertItem(CountRows(), text, image, check, textColor);
}

// With a null item the entry row's texts become a new last row. Only texts are carried over, not
// images, checks or colours, and the entry row itself keeps its contents.
int CODListCtrl::AddEntryRow(const ODListItem* item)
{
    if (item)
        return InsertItem(item);
    char text[kMaxText + 1];
    ODListItem cell;
    const BOOL hasText0 = ReadCell(-1, 0, &cell, text, int(sizeof text)) && (cell.mask & ODLIF_TEXT);
    const int row = InsertItem(CountRows(), hasText0 ? text : nullptr);
    if (row < 0)
        return row;
    for (int c = 1; c < int(columns.size()); ++c)
        if (ReadCell(-1, c, &cell, text, int(sizeof text)) && (cell.mask & ODLIF_TEXT))
            SetItemText(row, c, text);
    return row;
}

// The tree item is added only in the tree styles and for a stored row; otherwise it stays null.
// The result is the parent's answer, or 0 if the notification is masked out or there is no parent.
LRESULT CODListCtrl::NotifyRow(int code, int row, int column, UINT state, DWORD_PTR data)
{
    ODListNotify n = {};
    FillNotify(&n.hdr, code);
    n.row = row;
    n.column = column;
    n.state = state;
    n.data = data;
    if ((style & (ODLS_TREE | ODLS_TREEROWS)) && row >= 0 && row < CountRows())
        n.treeItem = rows[size_t(row)].treeItem;
    return SendNotify(&n.hdr);
}

// Carries the item data, so the parent can release what it refers to. The row must exist: the
// index is not checked here.
void CODListCtrl::DeleteRowNotify(int row) { NotifyRow(ODLN_ROWDELETED, row, 0, 0, rows[size_t(row)].itemData); }

// Returns 1 when the row went, 0 when there was nothing to remove and -2 when the style forbids
// it.
int CODListCtrl::DeleteItem(int row)
{
    if (row < 0)
        return 0;
    if (style & (ODLS_OWNERDATA | ODLS_TREE))
        return -2;
    return RemoveRow(row);
}

// The parent hears of the row while it is still there, and may add or remove other rows
// meanwhile: the row is followed through those changes, and one already on its way out is
// neither announced nor removed a second time.
int CODListCtrl::RemoveRow(int row)
{
    if (clearing || row < 0 || row >= CountRows() ||
        std::find(rowsLeaving.begin(), rowsLeaving.end(), row) != rowsLeaving.end())
        return 0;
    if (editWindow && !editEnding && row <= editRow)
        EndEdit(row != editRow, nullptr);  // its own row takes the text with it
    // Used as a stack: removals the parent makes while being told push and pop their own entries,
    // so the last entry is this row again afterwards, renumbered. If row 5 is leaving and the
    // parent deletes row 2, the entry read back is 4.
    rowsLeaving.push_back(row);
    DeleteRowNotify(row);
    row = rowsLeaving.back();
    rowsLeaving.pop_back();
    if (row < 0)  // the parent emptied the list meanwhile
        return 0;
    // Looked up before the rows are erased, while displayOrder and the stored rows still agree.
    const int position = PositionOfRow(row);
    // Tree items hold the index of their row, so those behind the gap follow it.
    for (ODListRow& later : rows)
        if (later.treeItem && later.treeItem->row > row)
            --later.treeItem->row;
    rows.erase(rows.begin() + row);
    if (position >= 0)
        displayOrder.erase(displayOrder.begin() + position);
    for (int& r : displayOrder)
        if (r > row)
            --r;
    selectedRows.erase(std::remove(selectedRows.begin(), selectedRows.end(), row), selectedRows.end());
    for (int& s : selectedRows)
        if (s > row)
            --s;
    FollowRemovedRow(row);
    orderDirty = TRUE;
    // In the tree styles a row without a display position took no place in the display, so its
    // removal leaves the displayed count alone.
    if (position >= 0 || !(style & (ODLS_TREEROWS | ODLS_TREE)))
        --displayCount;
    AfterRowsGone(position);
    return 1;
}

// Row indices held across a change of the rows: the edited cell's row and the rows whose
// deletion the parent is hearing of. -2 marks a row that went.
void CODListCtrl::FollowInsertedRow(int row)
{
    if (editRow >= row)
        ++editRow;
    for (int& r : rowsLeaving)
        if (r >= row)
            ++r;
}

void CODListCtrl::FollowRemovedRow(int row)
{
    if (editRow == row)
        editRow = -2;
    else if (editRow > row)
        --editRow;
    for (int& r : rowsLeaving)
        if (r == row)
            r = -2;
        else if (r > row)
            --r;
}

void CODListCtrl::FollowAllRowsRemoved()
{
    if (editRow >= 0)
        editRow = -2;
    for (int& r : rowsLeaving) r = -2;
}

// Call it after displayCount has been lowered, since both the focus limit and the page are worked
// out from it. A negative position means that the row was not displayed.
void CODListCtrl::AfterRowsGone(int position)
{
    // Removing position 3 with the focus on 5 gives 4, the same row as before; with the focus on 3
    // it gives 2, the row above. Position 0 stays 0 at this step.
    if (position >= 0 && focusPos >= position)
        focusPos = std::max(focusPos - 1, 0);
    if (focusPos >= displayCount)
        focusPos = displayCount - 1;
    if (displayCount == 0 && focusPos >= 0)
        focusPos = -2;
    KeepPageFull(position);
}

// After rows went or were hidden at a position: the first visible position stays when the
// change lay below it and rows remain below the page; otherwise the page ending at the last
// visible row is filled.
void CODListCtrl::KeepPageFull(int position)
{
    if (!m_hWnd)
        return;
    int first = -1, last = -1;
    const int top = GetTopPosition();
    GetVisibleRange(TRUE, &first, &last, FALSE);
    // The last visible position may now lie past the end, so it is limited: 9 with 9 positions
    // left becomes 8, the last one.
    if (position > top && last < displayCount - 1)
        ApplyVScroll();
    else
        ScrollTo(SB_VERT, FirstOfPageEndingAt(std::min(std::max(last, 0), displayCount - 1)));
}

// FALSE for an owner-data list or when a tree item could not be deleted; in the latter case the
// items deleted before it stay deleted.
BOOL CODListCtrl::DeleteAllItems()
{
    if (style & ODLS_OWNERDATA)
        return FALSE;
    if (style & ODLS_TREE)
        while (treeRoot.firstChild)
            if (!DeleteTreeItem(treeRoot.firstChild))
                return FALSE;
    // An edit in the entry row goes on, because that row is not deleted. An edit in a stored row
    // ends without its text.
    if (editWindow && !editEnding && editRow >= 0)
        EndEdit(FALSE, nullptr);
    // Every row is announced once; rows the parent adds or removes meanwhile are refused.
    clearing = TRUE;
    for (int row = 0; row < CountRows(); ++row)
        if (std::find(rowsLeaving.begin(), rowsLeaving.end(), row) == rowsLeaving.end())
            DeleteRowNotify(row);
    clearing = FALSE;
    displayOrder.clear();
    rows.clear();
    selectedRows.clear();
    // If the parent called this from inside a RemoveRow, that call finds -2 for its row and stops
    // without erasing anything.
    FollowAllRowsRemoved();
    orderDirty = TRUE;
    displayCount = 0;
    focusPos = -2;
    if (m_hWnd && ::IsWindow(m_hWnd))
        ScrollTo(SB_VERT, 0);
    return TRUE;
}

// Returns the length of the text copied. 0 means an empty text, no text or a failed read alike;
// GetItem tells them apart.
int CODListCtrl::GetItemText(int row, int column, LPSTR buffer, int size)
{
    ODListItem item;
    if (!buffer || size < 1 || !ReadCell(row, column, &item, buffer, size))
        return 0;
    return int(strlen(buffer));
}

CString CODListCtrl::GetItemText(int row, int column)
{
    char text[kMaxText + 1] = "";
    GetItemText(row, column, text, int(sizeof text));
    return CString(text);
}

BOOL CODListCtrl::SetItemText(int row, int column, LPCSTR text)
{
    ODListItem item = ItemOf(ODLIF_TEXT, row, column);
    item.text = const_cast<LPSTR>(text);
    return SetItem(&item);
}

// -1 for a cell without an image and for a cell that can't be read. In an owner-data list the
// parent is asked with ODLIF_TEXT alone here and supplies the image by setting ODLIF_IMAGE in its
// answer.
int CODListCtrl::GetItemImage(int row, int column)
{
    ODListItem item;
    return ReadCell(row, column, &item, nullptr, 0) ? item.image : -1;
}

BOOL CODListCtrl::SetItemImage(int row, int column, int image)
{
    ODListItem item = ItemOf(ODLIF_IMAGE, row, column);
    item.image = image;
    return SetItem(&item);
}

int CODListCtrl::GetItemCheck(int row, int column)
{
    ODListItem item;
    return ReadCell(row, column, &item, nullptr, 0) ? item.check : -1;
}

BOOL CODListCtrl::SetItemCheck(int row, int column, int check)
{
    ODListItem item = ItemOf(ODLIF_CHECK, row, column);
    item.check = check;
    return SetItem(&item, TRUE);
}

// Asks with column -1, so an owner-data parent is not asked for any text. 0 may be the stored
// value or mean an invalid row.
DWORD_PTR CODListCtrl::GetItemData(int row)
{
    if (!ValidRow(row))
        return 0;
    const ODListRow* rec = GetRowRecord(row, -1, 0);
    return rec ? rec->itemData : 0;
}

BOOL CODListCtrl::SetItemData(int row, DWORD_PTR data)
{
    // Data belongs to the row, but SetItem insists on an existing column, so column 0 stands in
    // and the list needs at least one column.
    ODListItem item = ItemOf(ODLIF_DATA, row, 0);
    item.itemData = data;
    return SetItem(&item);
}

DWORD CODListCtrl::GetItemState(int row)
{
    if (!ValidRow(row))
        return 0;
    const ODListRow* rec = GetRowRecord(row, -1, 0);
    return rec ? rec->state : 0;
}

// Replaces just the bits in the mask: a state of 0 with the mask ODLIS_SELECTED deselects and
// leaves the rest. Setting ODLIS_FOCUSED here does not move the focus.
BOOL CODListCtrl::SetItemState(int row, DWORD state, DWORD mask)
{
    if (!ValidRow(row))
        return FALSE;
    const ODListRow* current = GetRowRecord(row, -1, 0);
    if (!current)
        return FALSE;
    ODListRow rec = *current;
    rec.state = (rec.state & ~mask) | (state & mask);
    SetRowRecord(row, rec);
    // Selection is recorded twice, in the row's state and in selectedRows, each row once. In an
    // owner-data list SetRowRecord refuses the row, so selectedRows is the only record of it.
    if (mask & ODLIS_SELECTED) {
        auto at = std::find(selectedRows.begin(), selectedRows.end(), row);
        if ((state & ODLIS_SELECTED) && at == selectedRows.end())
            selectedRows.push_back(row);
        else if (!(state & ODLIS_SELECTED) && at != selectedRows.end())
            selectedRows.erase(at);
    }
    DropCachedRow(row);
    InvalidateRow(row);
    return TRUE;
}

// Both values are positions as displayed, not row or column definition indices; RowAtPosition and
// DefOfPosition convert them.
int CODListCtrl::GetFocus(int* column) const
{
    if (column)
        *column = focusColumn;
    return focusPos;
}

// Position -1 focuses the entry row and -2 none; column position -1 means no particular column.
// Columns marked ODLCF_NOCELLFOCUS are refused. It neither scrolls to the cell nor notifies the
// parent.
BOOL CODListCtrl::SetFocusCell(int position, int columnPosition)
{
    if (position < -2 || position >= displayCount || columnPosition < -1 || columnPosition >= GetShownColumnCount())
        return FALSE;
    if (columnPosition >= 0) {
        const int def = DefOfPosition(columnPosition);
        if (def >= 0 && (columns[size_t(def)].flags & ODLCF_NOCELLFOCUS))
            return FALSE;
    }
    // The old row loses its bit before the new one gains it, so that focusing the same row again
    // leaves the bit set.
    const int oldRow = RowAtPosition(focusPos);
    if (oldRow >= 0 && !(style & ODLS_OWNERDATA))
        rows[size_t(oldRow)].state &= ~ODLIS_FOCUSED;
    InvalidateRow(oldRow);
    focusPos = position;
    focusColumn = columnPosition;
    const int newRow = RowAtPosition(position);
    if (newRow >= 0 && !(style & ODLS_OWNERDATA))
        rows[size_t(newRow)].state |= ODLIS_FOCUSED;
    InvalidateRow(newRow);
    return TRUE;
}

// For owner-data lists only; other lists count their rows themselves.
void CODListCtrl::SetItemCount(int count)
{
    if (!(style & ODLS_OWNERDATA) || count < 0)
        return;
    // The parent's rows may all be others now: an open edit ends without its text.
    if (!editEnding)
        EndEdit(FALSE, nullptr);
    if (editRow >= count)
        editRow = -2;
    LimitToCount(count);
    // Rows below the new count stay cached, and with keepOwnerRows they go on showing their old
    // contents until UncacheRow drops them.
    for (int& key : cacheKeys)
        if (key >= count)
            key = -2;
    if (!m_hWnd)
        return;
    Invalidate();
    ScrollTo(SB_VERT, std::min(GetTopPosition(), std::max(count - 1, 0)));
}

// A focus past the end moves to the last position: a count of 3 turns 7 into 2, and a count of 0
// leaves no focus. Selected rows past the end are forgotten.
void CODListCtrl::LimitToCount(int count)
{
    displayCount = count;
    if (focusPos >= count)
        focusPos = count > 0 ? count - 1 : -2;
    selectedRows.erase(std::remove_if(selectedRows.begin(), selectedRows.end(), [&](int r) { return r >= count; }),
                       selectedRows.end());
}

// Rebuilds the list from the rows' state bits. The result is in row order, while SetItemState
// appends rows in the order they are selected.
void CODListCtrl::ListOwnSelectedRows()
{
    selectedRows.clear();
    for (int row = 0; row < CountRows(); ++row)
        if (rows[size_t(row)].state & ODLIS_SELECTED)
            selectedRows.push_back(row);
}

// Searches by row index, not display order, and the tests named in the flags must all hold; with
// no flags the first readable row matches. Returns -2 when nothing is found, since -1 is the entry
// row. Texts are compared byte by byte with case, and ODLFI_PARTIAL matches the beginning.
int CODListCtrl::FindItem(const ODListFindInfo* info, int column, int start)
{
    if (!info)
        return -1;
    if (style & ODLS_OWNERDATA)
        return -2;
    const int last = CountRows() - 1;
    const int total = CountRows() + 1;  // the entry row too
    const int step = (info->flags & ODLFI_BACKWARDS) ? -1 : 1;
    const BOOL wrap = (info->flags & ODLFI_WRAP) != 0;
    const size_t patternLength = info->text ? strlen(info->text) : 0;
    char text[kMaxText + 1];
    // The start row itself is left out, so a start of -2 makes the entry row the first candidate
    // of a forward search.
    int candidate = start + step;
    for (int examined = 0;; ++examined, candidate += step) {
        if (candidate > last) {
            if (!wrap)
                return -2;
            candidate = -1;
        } else if (candidate < -1) {
            if (!wrap)
                return -2;
            candidate = last;
        }
        // With 3 rows, wrapping forward from 1 examines 2, -1 and 0, then meets 1 and stops. The
        // count is needed for a start such as -2, which the candidates never reach.
        if (candidate == start || examined >= total)
            return -2;
        ODListItem cell;
        if (!ReadCell(candidate, column, &cell, text, int(sizeof text)))
            continue;
        if (info->flags & ODLFI_TEXT) {
            if (!(cell.mask & ODLIF_TEXT) || !info->text)
                continue;
            const BOOL same = (info->flags & ODLFI_PARTIAL) ? strncmp(text, info->text, patternLength) == 0
                                                            : strcmp(text, info->text) == 0;
            if (!same)
                continue;
        }
        if ((info->flags & ODLFI_IMAGE) && (!(cell.mask & ODLIF_IMAGE) || cell.image != info->image))
            continue;
        if ((info->flags & ODLFI_CHECK) && (!(cell.mask & ODLIF_CHECK) || cell.check != info->check))
            continue;
        if ((info->flags & ODLFI_DATA) && cell.itemData != info->itemData)
            continue;
        return candidate;
    }
}

// ---- display order ----

int CODListCtrl::RowAtPosition(int position) const
{
    // The entry row and "none" stand for themselves, so a focus position can be passed in
    // unchecked.
    if (position == -1 || position == -2)
        return position;
    if (style & ODLS_OWNERDATA)
        return position >= 0 && position < displayCount ? position : -2;
    return position >= 0 && position < int(displayOrder.size()) ? displayOrder[size_t(position)] : -2;
}

// -2 for a row that is not displayed. In an owner-data list positions and rows are the same, and
// the row is returned without a range check.
int CODListCtrl::PositionOfRow(int row)
{
    if (row == -1)
        return -1;
    if (style & ODLS_OWNERDATA)
        return row;
    if (displayOrder.empty() || row < 0)
        return -2;
    // Built at the first question after a change, so a run of changes costs one rebuild. The order
    // {2,0,1} gives the map {1,2,0}: row 0 is at position 1, row 1 at 2 and row 2 at 0. Rows left
    // at -2 are not displayed.
    if (orderDirty || positionMap.size() != rows.size()) {
        positionMap.assign(rows.size(), -2);
        for (size_t p = 0; p < displayOrder.size(); ++p)
            if (displayOrder[p] >= 0 && size_t(displayOrder[p]) < positionMap.size())
                positionMap[size_t(displayOrder[p])] = int(p);
        orderDirty = FALSE;
    }
    return size_t(row) < positionMap.size() ? positionMap[size_t(row)] : -2;
}

// Copies the record, so it stays valid when the cache slot is reused. If there is no record, the
// caller's one is left untouched.
int CODListCtrl::GetRowAtPosition(int position, ODListRow* out)
{
    const int row = RowAtPosition(position);
    if (out)
        if (const ODListRow* rec = row >= -1 ? GetRowRecord(row, -1, 0) : nullptr)
            *out = *rec;
    return row;
}

// The new order must have as many entries as the present one, each an existing row named once;
// otherwise nothing changes. It can't change how many rows are displayed.
BOOL CODListCtrl::SetDisplayOrder(const std::vector<int>& order)
{
    if ((style & ODLS_OWNERDATA) || order.size() != displayOrder.size())
        return FALSE;
    std::vector<bool> seen(rows.size(), false);
    for (int r : order) {
        if (r < 0 || r >= CountRows() || seen[size_t(r)])
            return FALSE;
        seen[size_t(r)] = true;
    }
    const int focusedRow = RowAtPosition(focusPos);
    displayOrder = order;
    orderDirty = TRUE;
    // The focus stays on its row, not its position. Selection is kept by row and needs no change.
    if (focusedRow >= 0)
        focusPos = PositionOfRow(focusedRow);
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

BOOL CODListCtrl::MoveRowUp(int position)
{
    if ((style & ODLS_OWNERDATA) || position <= 0 || position >= int(displayOrder.size()))
        return FALSE;
    std::vector<int> order = displayOrder;
    std::swap(order[size_t(position)], order[size_t(position - 1)]);
    return SetDisplayOrder(order);
}

BOOL CODListCtrl::MoveRowDown(int position)
{
    if ((style & ODLS_OWNERDATA) || position < 0 || position + 1 >= int(displayOrder.size()))
        return FALSE;
    // Moving a row down is the same swap as moving the one below it up.
    return MoveRowUp(position + 1);
}

// ---- colour table, palette, images ----

int CODListCtrl::InsertColor(int index, COLORREF colour)
{
    if (index < 0)
        return -1;
    // An index past the end stretches the table with black: index 4 in a table of 2 gives 5
    // entries, with 2 and 3 black. An index inside the table pushes the later entries up by one.
    if (size_t(index) >= colorTable.size()) {
        colorTable.resize(size_t(index) + 1, 0);
        colorTable[size_t(index)] = colour;
    } else {
        colorTable.insert(colorTable.begin() + index, colour);
    }
    // -1 here reports a palette that could not be made; the colour is in the table all the same.
    return BuildPalette() ? index : -1;
}

BOOL CODListCtrl::RemoveColor(int index)
{
    if (index < 0 || size_t(index) >= colorTable.size())
        return FALSE;
    colorTable.erase(colorTable.begin() + index);
    BuildPalette();
    return TRUE;
}

void CODListCtrl::RemoveAllColors()
{
    colorTable.clear();
    BuildPalette();
}

BOOL CODListCtrl::SetTableColor(int index, COLORREF colour)
{
    if (index < 0 || size_t(index) >= colorTable.size())
        return FALSE;
    colorTable[size_t(index)] = colour;
    BuildPalette();
    return TRUE;
}

COLORREF CODListCtrl::GetTableColor(int index) const
{
    return index >= 0 && size_t(index) < colorTable.size() ? colorTable[size_t(index)] : COLORREF(-1);
}

namespace {

// The colour table of a bitmap of 8 bits or fewer a pixel; empty for any other bitmap, and for
// one that another device context holds.
std::vector<RGBQUAD> ColourTableOf(HBITMAP bitmap)
{
    DIBSECTION dib = {};
    // GetObject fills a whole DIBSECTION only for a DIB section; for a device-dependent bitmap it
    // returns a smaller size, and there is no colour table to read.
    if (::GetObjectA(bitmap, int(sizeof dib), &dib) != int(sizeof dib) || dib.dsBm.bmBitsPixel > 8)
        return {};
    const MemoryDC dc(nullptr, bitmap);
    if (!dc.Ready())
        return {};
    std::vector<RGBQUAD> entries(256);
    // The call returns how many entries it read, so a failure leaves the vector empty.
    entries.resize(::GetDIBColorTable(dc, 0, 256, entries.data()));
    return entries;
}

}  // namespace

// The colour table, then the colours of the background bitmap's own table (the surface it was
// copied into has none, so they are kept from the bitmap).
BOOL CODListCtrl::BuildPalette()
{
    const GdiObject<HPALETTE> previous(palette.Release());  // deleted after its successor is made
    const size_t count = colorTable.size() + bkColourTable.size();
    // No colours means no palette at all, and the old one is still released. Callers that pass
    // this result on therefore return FALSE in that case too.
    if (count == 0)
        return FALSE;
    // A palette holds at most 256 entries here: 10 table colours and a bitmap with 256 make 266,
    // so the system's halftone palette is taken instead.
    if (count > 256) {
        palette.Reset(::CreateHalftonePalette(ScreenDC()));
        return palette.Get() != nullptr;
    }
    std::vector<BYTE> block(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = WORD(count);
    size_t i = 0;
    for (COLORREF c : colorTable) lp->palPalEntry[i++] = {GetRValue(c), GetGValue(c), GetBValue(c), 0};
    for (const RGBQUAD& q : bkColourTable) lp->palPalEntry[i++] = {q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
    palette.Reset(::CreatePalette(lp));
    return palette.Get() != nullptr;
}

// Fails before touching the present list if the source reports no icon size, which covers a list
// without a handle.
BOOL CODListCtrl::CopyImageList(std::unique_ptr<CKOImageList>& own, CImageList* source, int* width, int* height)
{
    int cx = 0, cy = 0;
    if (!ImageList_GetIconSize(source->GetSafeHandle(), &cx, &cy))
        return FALSE;
    if (!own)
        own = std::make_unique<CKOImageList>();
    own->Clear();
    own->CreateFromImageList(source);
    *width = cx;
    *height = cy;
    // Rows only grow to fit: icons 16 high need 17, and a smaller list set later does not shrink
    // them.
    rowHeight = std::max(rowHeight, cy + 1);
    return TRUE;
}

// A null list leaves the one already copied in place. The header is given the caller's own handle,
// not the copy made below, and a null images argument takes its list away.
BOOL CODListCtrl::SetImageLists(CImageList* images, CImageList* states)
{
    if (header.m_hWnd)
        header.SetImageList(images ? images->GetSafeHandle() : nullptr);
    BOOL ok = TRUE;
    if (images)
        ok = CopyImageList(imageList, images, &imageWidth, &imageHeight) && ok;
    if (states)
        ok = CopyImageList(stateImageList, states, &checkWidth, &checkHeight) && ok;
    if (m_hWnd)
        Invalidate();
    return ok;
}

BOOL CODListCtrl::SetImageTintColor(COLORREF colour)
{
    if (!imageList)
        return FALSE;
    imageList->SetHighlightColor(colour);
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

// Takes ownership: the bitmap is deleted on return, so the caller must not use it again. Null just
// removes the present image and returns FALSE.
BOOL CODListCtrl::SetBkImage(HBITMAP bitmap)
{
    bkImage.Destroy();
    bkWidth = bkHeight = 0;
    bkColourTable.clear();
    if (m_hWnd)
        Invalidate();
    if (!bitmap)
        return FALSE;
    const GdiObject<HBITMAP> owned(bitmap);
    bkColourTable = ColourTableOf(bitmap);
    if (bkImage.CreateFromBitmap(bitmap)) {
        bkWidth = bkImage.GetWidth();
        bkHeight = bkImage.GetHeight();
    }
    // Tells whether a palette exists, not whether the image was set: a true-colour bitmap with an
    // empty colour table gives FALSE although the image is in place.
    const BOOL result = BuildPalette();
    if (m_hWnd)
        Invalidate();
    return result;
}

// Loaded as a DIB section so that ColourTableOf can read its colours; a plain bitmap would have
// none. A resource that is not found removes the present image.
BOOL CODListCtrl::SetBkImage(LPCSTR resourceName)
{
    return SetBkImage(
        HBITMAP(::LoadImageA(ODGetResourceInstance(), resourceName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

void CODListCtrl::SetFocusRectStyle(COLORREF colour, int penStyle)
{
    focusRectColor = colour;
    focusRectPen = penStyle;
}

void CODListCtrl::SetTreeLines(BOOL on)
{
    const BOOL changed = on != treeLinesOn;
    treeLinesOn = on;
    if (changed && m_hWnd && IsWindowVisible())
        Invalidate();
}

// Copies each bitmap into its own surface, and a null one leaves that surface empty. With
// deleteBitmaps the originals are deleted after all the copies are made. FALSE only says that
// there is no window yet; the images are set even so.
BOOL CODListCtrl::SetDecorationImages(BOOL deleteBitmaps, HBITMAP topLeft, HBITMAP left, HBITMAP top)
{
    const std::pair<CKOMemBitmap*, HBITMAP> surfaces[3] = {
        {topLeftImage.get(), topLeft}, {topImage.get(), top}, {leftImage.get(), left}};
    for (const auto& [surface, bitmap] : surfaces) {
        if (!surface)
            continue;
        surface->Destroy();
        if (bitmap)
            surface->CreateFromBitmap(bitmap);
    }
    if (deleteBitmaps) {
        GdiObject<HBITMAP> owned[3];
        int n = 0;
        // The same handle may serve for several places; each one is taken once, because deleting
        // it twice would be an error.
        for (HBITMAP b : {topLeft, left, top})
            if (b && std::none_of(owned, owned + n, [b](const GdiObject<HBITMAP>& o) { return o.Get() == b; }))
                owned[n++].Reset(b);
    }
    if (!m_hWnd)
        return FALSE;
    Invalidate(TRUE);
    return TRUE;
}

// ---- notifications and options ----

void CODListCtrl::FillNotify(NMHDR* hdr, int code)
{
    hdr->hwndFrom = m_hWnd;
    hdr->idFrom = UINT_PTR(m_hWnd ? GetDlgCtrlID() : 0);
    hdr->code = UINT(code);
}

// Nothing is sent, and 0 returned, if the code's bit in notifyMask is clear or there is no parent;
// the caller can't tell that from a parent answering 0.
LRESULT CODListCtrl::SendNotify(NMHDR* record)
{
    if (!record)
        return 0;
    // Codes count down from -2048: -2053 has offset 5 and bit 5, and -2080 has offset 32 and bit
    // 0, so codes 32 apart share a bit. The second remainder makes codes above -2048 work as well:
    // -2047 has offset -1 and becomes bit 31.
    const int offset = -2048 - int(record->code);
    const int bit = ((offset % 32) + 32) % 32;
    if (!(notifyMask & (1u << bit)))
        return 0;
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!parent)
        return 0;
    return ::SendMessageA(parent, WM_NOTIFY, WPARAM(GetDlgCtrlID()), LPARAM(record));
}

// For options 3, 5 and 15 the value is a pointer to a string, with 0 for an empty one; otherwise
// it is a number. An unknown option or a value out of range returns FALSE before anything changes.
BOOL CODListCtrl::SetOption(int option, DWORD_PTR value)
{
    const auto text = [&] { return value ? reinterpret_cast<LPCSTR>(value) : ""; };
    switch (option) {
    case 1: cellMargin = int(value); break;
    // Packed as by MAKELONG(width, height): the low word is the width.
    case 2:
        checkWidth = int(LOWORD(value));
        checkHeight = int(HIWORD(value));
        break;
    case 3: emptyText = text(); break;
    case 4: {
        static const int pens[3] = {PS_DOT, PS_DASH, PS_SOLID};
        if (value > 2)
            return FALSE;
        gridPenStyle = pens[value];
        break;
    }
    case 5: sortCaption = text(); break;
    case 6: notifyMask = DWORD(value); break;
    case 7: keepOwnerRows = value != 0; break;
    // Changes the separator held by the cell string class, so it applies to all lists, not just
    // this one.
    case 8: CODListCellString::SetSeparator(char(value & 0xFF)); break;
    case 9: extraHeightsOn = value != 0; break;
    case 10: horzBarAllowed = value != 0; break;
    case 11: {
        static const UINT looks[3] = {DFCS_FLAT, DFCS_MONO, 0};
        if (value > 2)
            return FALSE;
        checkFrameLook = looks[value];
        break;
    }
    case 12: imageDrawMode = int(value); break;
    case 13: option13 = DWORD(value); break;
    case 14: exportSeparator = char(value & 0xFF); break;
    case 15: exportIndent = text(); break;
    default: return FALSE;
    }
    if (m_hWnd) {
        RECT client;
        GetClientRect(&client);
        Layout(client.right, client.bottom);
    }
    return TRUE;
}

// ---- column state ----

CString CODListCtrl::ColumnStateString()
{
    // Writes the column count and shown count, then the width of each definition, then the shown
    // definitions from left to right. Three columns of 100, 80 and 60 with definitions 2 and 0
    // shown give "(3,2) 100 80 60 2 0".
    const int shown = GetShownColumnCount();
    std::string s;
    char number[32];
    snprintf(number, sizeof number, "(%d,%d)", int(columns.size()), shown);
    s.append(number);
    for (size_t d = 0; d < columns.size(); ++d) {
        snprintf(number, sizeof number, " %d", GetColumnWidth(int(d)));
        s.append(number);
    }
    for (int p = 0; p < shown; ++p) {
        snprintf(number, sizeof number, " %d", DefOfPosition(p));
        s.append(number);
    }
    return CString(s.c_str());
}

namespace {

// Reads "(n,s)" then n widths and s indexes, blanks between, nothing else; false otherwise.
bool ParseColumnState(const char* text, std::vector<int>* widths, std::vector<int>* shown)
{
    const char* p = text;
    char* end = nullptr;
    auto number = [&](long* out) {
        const char* start = p;
        *out = strtol(p, &end, 10);
        // The limits also catch values for which strtol ran over, and they keep the sum of the two
        // counts and the casts to int in range.
        if (end == start || *out < -1000000 || *out > 1000000)
            return false;
        p = end;
        return true;
    };
    long count = 0, shownCount = 0;
    // Each character is read only if the one before it matched, so a text that ends early stops
    // the chain at its terminator.
    if (*p++ != '(' || !number(&count) || *p++ != ',' || !number(&shownCount) || *p++ != ')')
        return false;
    if (count < 0 || shownCount < 0 || shownCount > count)
        return false;
    for (long i = 0; i < count + shownCount; ++i) {
        if (*p != ' ')
            return false;
        while (*p == ' ') ++p;
        long v = 0;
        if (!number(&v))
            return false;
        (i < count ? widths : shown)->push_back(int(v));
    }
    while (*p == ' ') ++p;
    return *p == '\0';
}

}  // namespace

// Applies all or nothing as far as the text goes: its form, the column count and the shown indices
// are checked before the first column is touched. A state saved with another number of columns, or
// with none shown, is refused.
BOOL CODListCtrl::ApplyColumnState(LPCSTR text)
{
    std::vector<int> widths, shown;
    if (!text || !ParseColumnState(text, &widths, &shown))
        return FALSE;
    if (widths.size() != columns.size() || shown.empty())
        return FALSE;
    std::vector<bool> used(columns.size(), false);
    for (int d : shown) {
        if (d < 0 || size_t(d) >= columns.size() || used[size_t(d)])
            return FALSE;
        used[size_t(d)] = true;
    }
    // Each column change falls inside this pair, and no return may be put between the two calls.
    BeginColumnUpdate();
    for (size_t d = 0; d < columns.size(); ++d) SetColumnWidth(int(d), widths[d]);
    // Goes from left to right, so the positions before the one being filled already hold their
    // final columns.
    for (size_t k = 0; k < shown.size(); ++k) ShowColumn(shown[k], int(k));
    UpdateHeaderOrder();
    EndColumnUpdate();
    return TRUE;
}

BOOL CODListCtrl::SaveColumnState(LPCSTR section, LPCSTR entry)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    BeginColumnUpdate();
    // The string lists the columns by position, so a pending change of the header order has to be
    // taken over first.
    if (headerOrderDirty)
        UpdateHeaderOrder();
    const CString state = ColumnStateString();
    EndColumnUpdate();
    return app->WriteProfileString(section, entry, state);
}

// FALSE without an application object, without a saved entry or with one that ApplyColumnState
// refuses; the columns then stay as they are.
BOOL CODListCtrl::LoadColumnState(LPCSTR section, LPCSTR entry)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    const CString state = app->GetProfileString(section, entry, nullptr);
    if (state.IsEmpty())
        return FALSE;
    return ApplyColumnState(state);
}

// ---- skin ----

void CODListCtrl::LoadSkin()
{
    // Changes only the values shared by the class. A list that already exists takes them over in
    // ApplySkin, a new one in its constructor and Init.
    for (int i = 0; i < 12; ++i) classColors[i] = ODGetSkinColor("ODListCtrl", kColorKeys[i], classColors[i]);
    bkImageID = ODGetSkinInt("ODListCtrl", "BkImageID", bkImageID);
    topLeftImageID = ODGetSkinInt("ODListCtrl", "TopLeftImageID", topLeftImageID);
    topImageID = ODGetSkinInt("ODListCtrl", "TopImageID", topImageID);
    leftImageID = ODGetSkinInt("ODListCtrl", "LeftImageID", leftImageID);
}

void CODListCtrl::ResetColors() { std::copy(std::begin(classColors), std::end(classColors), colors); }

// Colours set for this list with SetColor are lost, and so are images set by the program: both are
// replaced by the skin's.
void CODListCtrl::ApplySkin()
{
    ResetColors();
    if (m_hWnd)
        Invalidate(TRUE);
    SetBkImage(ODGetSkinBitmap(bkImageID, "KOImage"));
    SetDecorationImages(TRUE, ODGetSkinBitmap(topLeftImageID, "KOImage"), ODGetSkinBitmap(leftImageID, "KOImage"),
                        ODGetSkinBitmap(topImageID, "KOImage"));
}

// Returns the former colour, or COLORREF(-1) for an unknown id. Ids lie one above their slot,
// except the tree line colour, which has a slot named for it.
COLORREF CODListCtrl::SetColor(int id, COLORREF colour, BOOL redraw)
{
    if (id < kColorBackground || id > kColorTreeLines)
        return COLORREF(-1);
    COLORREF& slot = colors[id == kColorTreeLines ? cTreeLines : id - 1];
    const COLORREF previous = slot;
    slot = colour;
    if (previous != colour && redraw && m_hWnd)
        Invalidate(TRUE);
    return previous;
}

COLORREF CODListCtrl::GetColor(int id) const
{
    if (id < kColorBackground || id > kColorTreeLines)
        return COLORREF(-1);
    return colors[id == kColorTreeLines ? cTreeLines : id - 1];
}

// ---- messages ----

void CODListCtrl::OnSetFocus(CWnd* old)
{
    CWnd::OnSetFocus(old);
    hasFocus = TRUE;
    Invalidate();
}

// Focus passing to a child, such as a cell editor, leaves hasFocus set, so the list still counts
// as focused. The parent is told in either case, with the window gaining the focus in the data, or
// 0 if there is none.
void CODListCtrl::OnKillFocus(CWnd* next)
{
    CWnd::OnKillFocus(next);
    HWND to = next ? next->m_hWnd : nullptr;
    if (!to || !::IsChild(m_hWnd, to))
        hasFocus = FALSE;
    ODListNotify n = {};
    FillNotify(&n.hdr, ODLN_KILLFOCUS);
    n.data = DWORD_PTR(to);
    SendNotify(&n.hdr);
    Invalidate();
}

// Lets code written for the common list view find items and read or write their text here. Only
// ANSI message forms are handled. Negative rows are refused for text, so the entry row can't be
// reached this way.
LRESULT CODListCtrl::OnListViewMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int row = int(wParam);
    if (message == LVM_FINDITEMA) {
        const auto* lv = reinterpret_cast<const LVFINDINFOA*>(lParam);
        if (!lv)
            return -1;
        ODListFindInfo info = {};
        if (lv->flags & LVFI_PARAM)
            info.flags |= ODLFI_DATA;
        if (lv->flags & LVFI_PARTIAL)
            info.flags |= ODLFI_PARTIAL;
        if (lv->flags & LVFI_STRING)
            info.flags |= ODLFI_TEXT;
        if (lv->flags & LVFI_WRAP)
            info.flags |= ODLFI_WRAP;
        info.text = lv->psz;
        info.itemData = DWORD_PTR(lv->lParam);
        // A list view client passes -1 to search from the start, but here -1 would skip the entry
        // row as the start row, so -2 is passed instead. A result without a row becomes -1, the
        // list view's "not found".
        const int found = FindItem(&info, 0, row == -1 ? -2 : row);
        return found < 0 ? -1 : found;
    }
    const auto* lv = reinterpret_cast<const LVITEMA*>(lParam);
    if (!lv || !lv->pszText || row < 0 || lv->iSubItem < 0)
        return 0;
    if (message == LVM_SETITEMTEXTA)
        return SetItemText(row, lv->iSubItem, lv->pszText);
    if (lv->cchTextMax <= 0)
        return 0;
    const CString text = GetItemText(row, lv->iSubItem);
    ::lstrcpynA(lv->pszText, text, lv->cchTextMax);
    return LRESULT(strlen(lv->pszText));
}

LRESULT CODListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // This message number is obtained at run time, so it can't be a case label below. The class
    // values must be loaded before ApplySkin copies them, and the message still goes on to the
    // base class.
    if (message == ODRegisterThemeMsg()) {
        LoadSkin();
        ApplySkin();
        Invalidate(TRUE);
    }
    switch (message) {
    case LVM_FINDITEMA:
    case LVM_GETITEMTEXTA:
    case LVM_SETITEMTEXTA: return OnListViewMessage(message, wParam, lParam);
    case WM_GETFONT: return LRESULT(normalFont.Get());
    case WM_WINDOWPOSCHANGING: {
        const LRESULT result = CWnd::DefWindowProc(message, wParam, lParam);
        if (!horzBarAllowed && !hidingBar && (CWnd::GetStyle() & WS_HSCROLL)) {
            // Hiding the bar changes the window's frame and can bring this same message back
            // before the call returns; the flag stops that inner message from hiding it again
            // without end.
            hidingBar = TRUE;
            ::ShowScrollBar(m_hWnd, SB_HORZ, FALSE);
            hidingBar = FALSE;
        }
        return result;
    }
    default: break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CODListCtrl::OnHoverCell(const ODListItem&) {}
