// CODPopupMenu: construction, the window, building the item lists, the skin, measuring,
// placing on the work area and painting. The behaviour once shown is CODPopupMenuInteraction.cpp.
#include "CODPopupMenu.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>

#include "CMenu.h"
#include "CODMemDC.h"
#include "GdiObjects.h"
#include "KOImageList.h"
#include "ODSkin.h"

// Builds, measures, places and paints a popup menu made of one or more columns. Create makes the
// window and resets the columns, so it comes before AppendItem, LoadMenu and SetSubMenu;
// TrackPopup then measures through CalcLayout, sizes the window and hands over to PlaceAndShow,
// and OnPaint draws from the same measurements. Colours and border pictures flow from the shared
// classSkin through ApplySkin into each menu, except those set by hand. Menus point at each other
// through parentMenu and children, and through subMenus and holders, and both ends of each link
// must change together.
CODPopupMenuSkin CODPopupMenu::classSkin;

namespace {

// The order carries meaning: the four edges come first and the corners after them. ApplySkin picks
// the draw mode by it, and TrackPopup reads the first two as widths and the next two as heights.
const char* const kImageKeys[CODBorder::kPieceCount] = {"EdgeLeftImg",       "EdgeRightImg",      "EdgeTopImg",
                                                        "EdgeBottomImg",     "EdgeLeftTopImg",    "EdgeRightTopImg",
                                                        "EdgeLeftBottomImg", "EdgeRightBottomImg"};
// In the order of CODPopupMenuSkin::Colour.
const char* const kColourKeys[CODPopupMenuSkin::kColourCount] = {
    "TextBkColor",       "ImageBkColor",    "SepHiLightColor",   "SepShadowColor",      "ColumnColor",
    "ItemBkNormalColor", "ItemBkMoveColor", "ItemEdgeMoveColor", "ItemTextNormalColor", "ItemTextDisableColor"};
// The order in which the skin is read.
const int kColourReadOrder[CODPopupMenuSkin::kColourCount] = {
    CODPopupMenuSkin::kColumn,         CODPopupMenuSkin::kTextBk,       CODPopupMenuSkin::kImageBk,
    CODPopupMenuSkin::kSepHiLight,     CODPopupMenuSkin::kSepShadow,    CODPopupMenuSkin::kItemBkNormal,
    CODPopupMenuSkin::kItemBkMove,     CODPopupMenuSkin::kItemEdgeMove, CODPopupMenuSkin::kItemTextNormal,
    CODPopupMenuSkin::kItemTextDisable};

// With both bits the window is still a top-level one at screen positions, owned by the window it
// is created for (the tests check it).
constexpr DWORD kMenuStyle = WS_POPUP | WS_CHILD;

}  // namespace

// Colours are taken from the class skin as it stands now. A later LoadSkin reaches this menu only
// through ApplySkin, which Create calls.
CODPopupMenu::CODPopupMenu(BOOL autoDeleteMenu) : menuFont(ODControlFont(-12)), autoDelete(autoDeleteMenu)
{
    std::memcpy(colours, classSkin.colours, sizeof colours);
    CODBorder::SetColor(::GetSysColor(COLOR_BTNSHADOW), 0);
    // COLORREF(-1) stays in the cells that no skin colour feeds.
    for (auto& row : itemColours)
        for (COLORREF& c : row) c = COLORREF(-1);
    itemColours[0][0] = classSkin.colours[CODPopupMenuSkin::kItemBkNormal];
    itemColours[0][2] = classSkin.colours[CODPopupMenuSkin::kItemBkMove];
    itemColours[1][2] = classSkin.colours[CODPopupMenuSkin::kItemEdgeMove];
    itemColours[2][2] = classSkin.colours[CODPopupMenuSkin::kItemTextNormal];
    itemColours[2][3] = classSkin.colours[CODPopupMenuSkin::kItemTextDisable];
}

CODPopupMenu::~CODPopupMenu()
{
    // Out of its parents' lists first, so that nothing the window's end sets off reaches it there.
    for (CODPopupMenu* holder : holders) holder->Unlist(this);
    holders.clear();
    // Set before DestroyWindow, as in Create: in both places the object is still used after its
    // window has gone.
    keepObject = TRUE;
    if (m_hWnd)
        DestroyWindow();
    // The reverse links go as well. A sub menu that outlives this one would otherwise call Unlist
    // on a dead holder from its own destructor.
    for (SubMenus& list : subMenus)
        for (CODPopupMenu* sub : list)
            if (sub)
                std::erase(sub->holders, this);
    SetParentMenu(nullptr);
    // The pointer is cleared directly because SetParentMenu would erase the child from this very
    // list while the loop walks it.
    for (CODPopupMenu* child : children) child->parentMenu = nullptr;
}

// The current value is handed in as the default for its own key. The colour numbers in
// kColourReadOrder index both the key table and the colour array, so kColourKeys must keep the
// order of the enumeration. Menus already built do not change here.
void CODPopupMenu::LoadSkin()
{
    const char* s = "ODMenu";
    for (int i = 0; i < CODBorder::kPieceCount; ++i)
        ODGetSkinString(s, kImageKeys[i], classSkin.images[i], classSkin.images[i], sizeof classSkin.images[i]);
    for (int which : kColourReadOrder)
        classSkin.colours[which] = COLORREF(ODGetSkinInt(s, kColourKeys[which], int(classSkin.colours[which])));
}

void CODPopupMenu::ApplySkin()
{
    // A picture or colour marked as set by hand is passed over, so applying the skin again does
    // not undo it.
    for (int i = 0; i < CODBorder::kPieceCount; ++i)
        if (!imageSet[i])
            std::memcpy(images[i], classSkin.images[i], sizeof images[i]);
    for (int i = 0; i < CODPopupMenuSkin::kColourCount; ++i)
        if (!colourSet[i])
            colours[i] = classSkin.colours[i];
    // The hot item's background takes "ItemEdgeMoveColor" and its frame "ItemBkMoveColor",
    // as skins are drawn for.
    itemColours[0][0] = colours[CODPopupMenuSkin::kItemBkNormal];
    itemColours[0][2] = colours[CODPopupMenuSkin::kItemEdgeMove];
    itemColours[1][2] = colours[CODPopupMenuSkin::kItemBkMove];
    itemColours[2][2] = colours[CODPopupMenuSkin::kItemTextNormal];
    itemColours[2][3] = colours[CODPopupMenuSkin::kItemTextDisable];
    for (int i = 0; i < CODBorder::kPieceCount; ++i) {
        CODImage& piece = CODBorder::images[i];
        // The old picture is released before the new one loads, so a piece the skin no longer
        // supplies does not leave its former picture behind. Edges then get draw mode 1 and
        // corners 0.
        piece.Release();
        ODLoadSkinImage(images[i], &piece);
        piece.SetDrawMode(i < CODBorder::kTopLeft ? 1 : 0);
    }
}

void CODPopupMenu::InheritParentFont()
{
    if (!m_hWnd)
        return;
    // Without a parent or owner the menu's own window is asked. A window that answers WM_GETFONT
    // with null uses the system font, and menuFont then stays as it was.
    HWND source = ::GetParent(m_hWnd);
    if (!source)
        source = m_hWnd;
    const HFONT font = HFONT(::SendMessageA(source, WM_GETFONT, 0, 0));
    LOGFONTA logical;
    if (font && ::GetObjectA(font, sizeof logical, &logical))
        menuFont = logical;
}

// A negative count is refused before anything is touched, so an existing window survives it.
// Otherwise an old window is destroyed first and the same object gets a new one.
BOOL CODPopupMenu::Create(CWnd* parent, int columnCount, BOOL topmost)
{
    if (columnCount < 0)
        return FALSE;
    if (m_hWnd) {
        keepObject = TRUE;
        DestroyWindow();
        keepObject = FALSE;
    }
    LPCSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    if (!windowClass || !CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, windowClass, "ODMenu", kMenuStyle, 0, 0, 10, 10,
                                  CWnd::SafeHwnd(parent), nullptr))
        return FALSE;
    // The window is always created topmost and moved out of that group here when the caller did
    // not ask for it, without moving, sizing or activating it.
    if (!topmost)
        ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    currentTip = defaultTip;
    // The tooltip is created and given its tool only when it has no window; otherwise just its
    // text is brought up to date, so the tool is not added twice.
    if (!tooltip.GetSafeHwnd()) {
        if (tooltip.Create(this, FALSE) && tooltip.AddTool(this, currentTip, nullptr, 0)) {
            tooltip.Activate(TRUE);
            tooltip.SendMessage(TTM_SETMAXTIPWIDTH, 0, 300);
        }
    } else {
        tooltip.UpdateTipText(currentTip, this, 0);
    }
    SetBorderWidth(nullptr, 1, 1, 1, 1);
    // Both lists get the same number of columns, since an index checked against one is used on the
    // other. A count of 0 is accepted and leaves no column to append to.
    columns.assign(size_t(columnCount), Column());
    subMenus.assign(size_t(columnCount), SubMenus());
    // Each picture or text gets a timer id of its own on this window, built from a base plus its
    // position. Item pictures count up from 1 instead, so the bases must stay clear of that range.
    background.SetOwner(this, kBackgroundTimer, 1);
    for (int b = 0; b < kBandCount; ++b) {
        bands[b].GetImage().SetOwner(this, kBandImageTimer + UINT(b), 1);
        bands[b].GetText().SetOwner(this, kBandTextTimer + UINT(b), TRUE);
    }
    for (int i = 0; i < CODBorder::kPieceCount; ++i)
        CODBorder::images[i].SetOwner(this, kBorderImageTimer + UINT(i), 1);
    ApplySkin();
    InheritParentFont();
    destroying = FALSE;
    return TRUE;
}

bool CODPopupMenu::ValidEntry(int index, int column) const
{
    return column >= 0 && column < GetColumnCount() && index >= 0 && index < int(columns[size_t(column)].size());
}

bool CODPopupMenu::IsEnabledItem(int index, int column) const
{
    const CODMenuItemStyle* item = GetItem(index, column);
    return item && item->IsEnabled();
}

int CODPopupMenu::GetEntryCount(int column) const
{
    return column >= 0 && column < GetColumnCount() ? int(columns[size_t(column)].size()) : 0;
}

// Null stands both for an entry out of range and for a separator. The item setters therefore
// return FALSE on a separator without a test of their own.
CODMenuItemStyle* CODPopupMenu::GetItem(int index, int column) const
{
    return ValidEntry(index, column) ? columns[size_t(column)][size_t(index)] : nullptr;
}

CODPopupMenu* CODPopupMenu::GetSubMenu(int index, int column) const
{
    return ValidEntry(index, column) ? subMenus[size_t(column)][size_t(index)] : nullptr;
}

int CODPopupMenu::AppendItem(const CString& text, UINT id, const CString& tip, BOOL alwaysCommand, int column)
{
    if (column < 0 || column >= GetColumnCount())
        return 0;
    // An empty text leaves the pointer null, and the null entry is the separator that measuring
    // and painting look for.
    CODMenuItemStyle* item = nullptr;
    if (!text.IsEmpty()) {
        item = new CODMenuItemStyle;
        item->SetText(text);
        item->SetCommandId(id);
        item->SetTipText(tip);
        // The item receives the colours and image list of this moment. SetItemColor and
        // SetImageList do not go back over items already appended, so they belong before this
        // call.
        for (int row = 0; row < CODMenuItemStyle::kRowCount; ++row)
            for (int look = 0; look < CODMenuItemStyle::kLookCount; ++look)
                item->SetColor(itemColours[row][look], row, look);
        item->SetFont(&menuFont);
        item->SetAlwaysCommand(alwaysCommand);
        item->SetImageList(imageList);
    }
    // The two lists grow in step, with a null sub menu for each new entry. GetSubMenu checks its
    // index against columns alone and relies on the sizes being equal.
    columns[size_t(column)].push_back(item);
    subMenus[size_t(column)].push_back(nullptr);
    return int(columns[size_t(column)].size()) - 1;
}

void CODPopupMenu::LoadMenu(CMenu* menu, int column)
{
    if (!menu || !menu->GetSafeHmenu() || column < 0 || column >= GetColumnCount())
        return;
    const HMENU handle = menu->GetSafeHmenu();
    const int count = ::GetMenuItemCount(handle);
    for (int i = 0; i < count; ++i) {
        // GetMenuItemID gives 0 for a separator and -1, here 0xFFFFFFFF, for an entry that opens a
        // sub menu. The second value is tested further down together with the handle.
        const UINT id = ::GetMenuItemID(handle, i);
        if (id == 0) {
            AppendItem(CString(), 0, CString(), FALSE, column);
            continue;
        }
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
        ::GetMenuItemInfoA(handle, UINT(i), TRUE, &info);
        CString text;
        // The first call, without a buffer, only returns the length. A text of 5 characters then
        // gets 12 bytes, which leaves room for the terminating zero.
        const int length = ::GetMenuStringA(handle, UINT(i), nullptr, 0, MF_BYPOSITION);
        if (length > 0) {
            std::vector<char> buffer(size_t(2 * length + 2));
            ::GetMenuStringA(handle, UINT(i), buffer.data(), int(buffer.size()), MF_BYPOSITION);
            text = buffer.data();
        }
        const int index = AppendItem(text, id, CString(), FALSE, column);
        CheckItem(index, (info.fState & MFS_CHECKED) ? TRUE : FALSE, column);
        if (id == 0xFFFFFFFF && info.hSubMenu) {
            auto child = new CODPopupMenu(TRUE);
            // The child needs its window and its single column before LoadMenu can fill it,
            // because LoadMenu returns at once when the column does not exist. If Create fails the
            // child is deleted and the entry stays, without a sub menu.
            if (!child->Create(this, 1, FALSE)) {
                delete child;
                continue;
            }
            // The call recurses, so nested menus are copied to their full depth, each level into a
            // menu of its own.
            child->LoadMenu(CMenu::FromHandle(info.hSubMenu), 0);
            SetSubMenu(index, child, column);
        }
    }
}

BOOL CODPopupMenu::SetSubMenu(int index, CODPopupMenu* child, int column)
{
    if (!child || column < 0 || column >= GetColumnCount() || index < 0 || index > GetEntryCount(column))
        return FALSE;
    child->SetParentMenu(this);
    // This sends PlaceAndShow down its sub menu branch, which ignores the alignment flags and
    // moves aside for the parent.
    child->topLevel = FALSE;
    if (index < GetEntryCount(column)) {
        CODPopupMenu*& slot = subMenus[size_t(column)][size_t(index)];
        CODPopupMenu* replaced = slot;
        // The slot is overwritten before Lists is asked, so the answer reflects the new state. A
        // replaced menu loses this holder only when no other slot here still shows it, and putting
        // the same child in again keeps the link.
        slot = child;
        if (replaced && !Lists(replaced))
            std::erase(replaced->holders, this);
        // A holder is recorded once however many of its slots show the child, which is why a
        // single erase is enough to remove it.
        if (std::find(child->holders.begin(), child->holders.end(), this) == child->holders.end())
            child->holders.push_back(this);
    }
    return TRUE;
}

void CODPopupMenu::Unlist(CODPopupMenu* sub)
{
    // Slots are set to null rather than erased; erasing would shift the later sub menus onto the
    // wrong entries.
    for (SubMenus& list : subMenus) std::replace(list.begin(), list.end(), sub, static_cast<CODPopupMenu*>(nullptr));
}

void CODPopupMenu::SetParentMenu(CODPopupMenu* parent)
{
    // Returning early for the same parent keeps this menu from appearing twice in its children
    // list.
    if (parent == parentMenu)
        return;
    if (parentMenu)
        std::erase(parentMenu->children, this);
    parentMenu = parent;
    if (parent)
        parent->children.push_back(this);
}

bool CODPopupMenu::Lists(const CODPopupMenu* sub) const
{
    for (const SubMenus& list : subMenus)
        if (std::find(list.begin(), list.end(), sub) != list.end())
            return true;
    return false;
}

// Adds up the rows above the entry in the steps OnPaint takes down a column. With spacing 2, item
// height 20 and separator height 6, the entry after one item and one separator starts at 2 + 22 +
// 8 = 32. An index past the end gives the position below the last entry.
int CODPopupMenu::EntryTop(int index, int column) const
{
    int y = itemSpacing;
    for (int i = 0; i < index && i < GetEntryCount(column); ++i)
        y += (columns[size_t(column)][size_t(i)] ? itemHeight : separatorHeight) + itemSpacing;
    return y;
}

void CODPopupMenu::InvalidateRow(int index, int column)
{
    if (!m_hWnd || !IsWindowVisible())
        return;
    RECT client;
    GetClientRect(&client);
    const int top = EntryTop(index, column);
    const RECT row = {leftMargin, top, client.right - rightMargin, top + itemHeight};
    InvalidateRect(&row, TRUE);
}

BOOL CODPopupMenu::EnableItem(int index, BOOL enabled, int column)
{
    CODMenuItemStyle* item = GetItem(index, column);
    if (!item)
        return FALSE;
    // Only a real change invalidates the row, so setting the same state again causes no repaint.
    if (item->IsEnabled() != enabled) {
        item->SetEnabled(enabled);
        InvalidateRow(index, column);
    }
    return TRUE;
}

BOOL CODPopupMenu::CheckItem(int index, BOOL checked, int column)
{
    CODMenuItemStyle* item = GetItem(index, column);
    if (!item)
        return FALSE;
    if (item->IsChecked() != checked) {
        item->SetChecked(checked);
        InvalidateRow(index, column);
    }
    return TRUE;
}

BOOL CODPopupMenu::SetItemBitmap(int index, int slot, CBitmap* bitmap, int transparentMode, int cellsAcross, int rows,
                                 int frames, int interval, int column)
{
    CODMenuItemStyle* item = GetItem(index, column);
    if (!item || slot < 0 || slot >= CODMenuItemStyle::kSlotCount)
        return FALSE;
    auto image = new CODImage;
    // The picture is tried before the item is touched. On failure it is deleted and the slot keeps
    // what it had.
    if (!image->SetBitmap(bitmap, transparentMode, cellsAcross, rows, frames, interval, FALSE)) {
        delete image;
        return FALSE;
    }
    ownedImages.push_back(image);
    // The id is the list's size after the push, so it is unique only while pictures are never
    // taken out singly. A picture replaced in its slot therefore still keeps its place in the
    // list.
    image->SetOwner(this, UINT(ownedImages.size()), 1);  // timer ids start at 1
    item->SetImage(slot, image);
    return TRUE;
}

BOOL CODPopupMenu::SetItemGIF(int index, int slot, LPCSTR file, int column)
{
    CODMenuItemStyle* item = GetItem(index, column);
    if (!item || slot < 0 || slot >= CODMenuItemStyle::kSlotCount)
        return FALSE;
    auto image = new CODImage;
    if (!image->LoadGIF(file)) {
        delete image;
        return FALSE;
    }
    // The list is shared with SetItemBitmap, so animated files and bitmaps draw their timer ids
    // from one sequence.
    ownedImages.push_back(image);
    image->SetOwner(this, UINT(ownedImages.size()), 1);
    item->SetImage(slot, image);
    return TRUE;
}

BOOL CODPopupMenu::SetItemImageIndex(int index, int slot, WORD cell, int column)
{
    CODMenuItemStyle* item = GetItem(index, column);
    if (!item || slot < 0 || slot >= CODMenuItemStyle::kSlotCount)
        return FALSE;
    item->SetCell(slot, cell);
    return TRUE;
}

COLORREF CODPopupMenu::SetSkinColour(int which, COLORREF colour)
{
    // which indexes the arrays directly and must be a valid CODPopupMenuSkin colour. The matching
    // cell of itemColours follows at the next ApplySkin.
    const COLORREF previous = colours[which];
    colours[which] = colour;
    colourSet[which] = TRUE;
    return previous;
}

COLORREF CODPopupMenu::SetItemColor(COLORREF colour, int row, int look)
{
    if (row < 0 || row >= CODMenuItemStyle::kRowCount || look < 0 || look >= CODMenuItemStyle::kLookCount)
        return COLORREF(-1);
    const COLORREF previous = itemColours[row][look];
    itemColours[row][look] = colour;
    struct Mark {
        int row, look, colour;
    } static const marks[] = {{0, 0, CODPopupMenuSkin::kItemBkNormal},
                              {0, 2, CODPopupMenuSkin::kItemEdgeMove},
                              {1, 2, CODPopupMenuSkin::kItemBkMove},
                              {2, 2, CODPopupMenuSkin::kItemTextNormal},
                              {2, 3, CODPopupMenuSkin::kItemTextDisable}};
    for (const Mark& m : marks)
        if (m.row == row && m.look == look) {
            colours[m.colour] = colour;
            colourSet[m.colour] = TRUE;
        }
    return previous;
}

COLORREF CODPopupMenu::GetItemColor(int row, int look) const
{
    if (row < 0 || row >= CODMenuItemStyle::kRowCount || look < 0 || look >= CODMenuItemStyle::kLookCount)
        return COLORREF(-1);
    return itemColours[row][look];
}

CKOImageList* CODPopupMenu::SetImageList(CKOImageList* list)
{
    CKOImageList* previous = imageList;
    // Set the list before appending: AppendItem gives an item the list of that moment, while
    // CalcLayout measures cells with the current one.
    imageList = list;
    return previous;
}

void CODPopupMenu::SetMenuFont(const LOGFONTA* font)
{
    // Create calls InheritParentFont, which replaces this font when the window it asks has one, so
    // a font meant to last is set after Create.
    if (font)
        menuFont = *font;
}

void CODPopupMenu::GetMenuFont(LOGFONTA* out) const
{
    if (out)
        *out = menuFont;
}

BOOL CODPopupMenu::SetSeparatorIndent(BOOL indent)
{
    const BOOL previous = separatorIndent;
    separatorIndent = indent;
    return previous;
}

DWORD CODPopupMenu::SetUserValue(DWORD value)
{
    const DWORD previous = userValue;
    userValue = value;
    return previous;
}

CString CODPopupMenu::SetDefaultTipText(const CString& tip)
{
    CString previous = defaultTip;
    // The text reaches the tooltip when Create copies it into currentTip.
    defaultTip = tip;
    return previous;
}

BOOL CODPopupMenu::EnableBand(BOOL enable, int band)
{
    if (band < 0 || band >= kBandCount)
        return 0;
    const BOOL previous = bandEnabled[band];
    // The window size takes the band into account at the next TrackPopup.
    bandEnabled[band] = enable;
    return previous;
}

BOOL CODPopupMenu::IsBandEnabled(int band) const { return band >= 0 && band < kBandCount ? bandEnabled[band] : 0; }

// Finds sizes that fit the largest entry. All columns share one columnWidth and one itemHeight,
// which are only ever raised here, as is contentHeight; textWidth starts again from 0.
void CODPopupMenu::CalcLayout()
{
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    textWidth = 0;
    for (const Column& column : columns) {
        int items = 0, separators = 0;
        bool withImage = false;
        for (CODMenuItemStyle* item : column) {
            if (!item) {
                ++separators;
                continue;
            }
            ++items;
            const SIZE cell = imageList ? imageList->GetCellSize() : SIZE{0, 0};
            auto measureSlot = [&](int slot, int* columnWidthOut, bool ownCounts) {
                SIZE size;
                bool own = false;
                // A picture of the item's own goes before a cell of the image list, and a slot
                // with neither takes no room.
                if (CODImage* image = item->GetImage(slot)) {
                    const CSize s = image->GetSize();
                    size = {s.cx, s.cy};
                    own = true;
                } else if (imageList && item->GetCell(slot) != CODMenuItemStyle::kNoCell) {
                    size = cell;
                } else {
                    return;
                }
                // A 16 by 16 picture asks for a slot width of 17 and, with extraItemHeight 4, for
                // an item height of 4 + 16 + 2 = 22.
                if (size.cx + 1 > *columnWidthOut)
                    *columnWidthOut = size.cx + 1;
                if (extraItemHeight + size.cy + 2 > itemHeight)
                    itemHeight = extraItemHeight + size.cy + 2;
                // A cell counts as an image in either slot, but an item's own picture does so only
                // on the left. When nothing counts, the left slot falls back to a width of 8.
                if (!own || ownCounts)
                    withImage = true;
            };
            measureSlot(CODMenuItemStyle::kSlotLeft, &leftImageWidth, true);
            measureSlot(CODMenuItemStyle::kSlotRight, &rightImageWidth, false);
            const CString text = item->GetText();
            if (!text.IsEmpty()) {
                LOGFONTA logical;
                item->GetFont(&logical);
                CFont font;
                font.CreateFontIndirect(&logical);
                CFont* old = dc.SelectObject(&font);
                SIZE extent = {0, 0};
                ::GetTextExtentPoint32A(dc, text, text.GetLength(), &extent);
                // The old font goes back before the local CFont ends, since a font must not be
                // deleted while it is selected.
                dc.SelectObject(old);
                if (extent.cx > textWidth)
                    textWidth = extent.cx;
                if (extraItemHeight + extent.cy + 2 > itemHeight)
                    itemHeight = extraItemHeight + extent.cy + 2;
            }
        }
        if (!withImage)
            leftImageWidth = 8;
        const int wanted = rightImageWidth + leftImageWidth + rightMargin + leftMargin + imageGap + textWidth;
        if (wanted > columnWidth)
            columnWidth = wanted;
        // There is one gap above the first entry and one below each entry. Three items of 20 and a
        // separator of 6 with spacing 2 give 2 + 22 * 3 + 8 = 76.
        const int height =
            itemSpacing + (itemHeight + itemSpacing) * items + (separatorHeight + itemSpacing) * separators;
        if (height > contentHeight)
            contentHeight = height;
    }
}

// Takes the client area, then removes the border and the enabled bands. A 200 by 300 client with
// borders of 1 and a top band of 20 leaves (1, 21) to (199, 299).
RECT CODPopupMenu::ItemArea() const
{
    RECT area = {0, 0, 0, 0};
    if (m_hWnd)
        GetClientRect(&area);
    const RECT w = GetBorderWidth();
    area.left += w.left;
    area.top += w.top;
    area.right -= w.right;
    area.bottom -= w.bottom;
    if (bandEnabled[kBandTop])
        area.top += bands[kBandTop].GetThickness();
    if (bandEnabled[kBandBottom])
        area.bottom -= bands[kBandBottom].GetThickness();
    if (bandEnabled[kBandLeft])
        area.left += bands[kBandLeft].GetThickness();
    if (bandEnabled[kBandRight])
        area.right -= bands[kBandRight].GetThickness();
    return area;
}

int CODPopupMenu::ColumnLeft(int column, const RECT& area) const
{
    // With columns 120 wide and a gap of 2, column 2 starts 244 to the right of the area's left
    // edge.
    return area.left + column * (columnWidth + columnGap);
}

void CODPopupMenu::TrackPopup(UINT flags, int x, int y, CWnd* ownerWindow)
{
    // The owner is stored even when there is no window to show.
    owner = ownerWindow;
    if (!m_hWnd)
        return;
    RECT widths = GetBorderWidth();
    // Border pictures set the widths only if some side has a width already; four zeros mean no
    // border. A side without a picture keeps its width, and the order of sides matches the first
    // four pictures.
    if (widths.left || widths.top || widths.right || widths.bottom) {
        LONG* sides[4] = {&widths.left, &widths.right, &widths.top, &widths.bottom};
        for (int i = 0; i < 4; ++i) {
            CODImage& edge = CODBorder::images[i];
            if (edge.IsEmpty())
                continue;
            *sides[i] = i < 2 ? edge.GetSize().cx : edge.GetSize().cy;
            if (edge.GetDrawMode() == 0)
                edge.SetDrawMode(1);
        }
        SetBorderWidth(&widths);
    }
    for (int b = 0; b < kBandCount; ++b) {
        CODImage& image = bands[b].GetImage();
        if (!bandEnabled[b] || image.IsEmpty())
            continue;
        // Top and bottom bands are as thick as their picture is high, side bands as thick as it is
        // wide. This comes before the window size is added up below.
        bands[b].SetThickness(b < kBandLeft ? image.GetSize().cy : image.GetSize().cx);
    }
    CalcLayout();
    const int n = GetColumnCount();
    // Two columns of 120 with a gap of 2 and borders of 1 make 240 + 2 + 2 = 244, before any side
    // bands are added.
    int w = n * columnWidth + (n > 0 ? (n - 1) * columnGap : 0) + widths.left + widths.right;
    int h = contentHeight + widths.top + widths.bottom;
    if (bandEnabled[kBandLeft])
        w += bands[kBandLeft].GetThickness();
    if (bandEnabled[kBandRight])
        w += bands[kBandRight].GetThickness();
    if (bandEnabled[kBandTop])
        h += bands[kBandTop].GetThickness();
    if (bandEnabled[kBandBottom])
        h += bands[kBandBottom].GetThickness();
    // A menu shown again would otherwise open with the item highlighted that was hot when it was
    // last used.
    for (Column& column : columns)
        for (CODMenuItemStyle* item : column)
            if (item && item->GetLook() == CODMenuItemStyle::kLookHot)
                item->SetLook(CODMenuItemStyle::kLookNormal);
    hotItem = hotColumn = -1;
    if (background.GetDrawMode() == 0)
        background.SetDrawMode(1);
    for (int b = 0; b < kBandCount; ++b) {
        CODImage& image = bands[b].GetImage();
        if (bandEnabled[b] && !image.IsEmpty() && image.GetDrawMode() == 0)
            image.SetDrawMode(1);
    }
    PlaceAndShow(flags, x, y, w, h);
}

void CODPopupMenu::PlaceAndShow(UINT flags, int x, int y, int w, int h)
{
    // Starts from the primary screen and cuts off the side the taskbar occupies. On a screen 1080
    // high with the taskbar starting at 1040, work.bottom becomes 1040.
    RECT work = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    APPBARDATA bar = {};
    bar.cbSize = sizeof bar;
    if (::SHAppBarMessage(ABM_GETTASKBARPOS, &bar)) {
        switch (bar.uEdge) {
        case ABE_LEFT: work.left = bar.rc.right; break;
        case ABE_RIGHT: work.right = bar.rc.left; break;
        case ABE_TOP: work.top = bar.rc.bottom; break;
        default: work.bottom = bar.rc.top; break;
        }
    }
    int px = x, py = y;
    if (topLevel) {
        if (flags & TPM_CENTERALIGN)
            px -= w / 2;
        else if (flags & TPM_RIGHTALIGN)
            px -= w;
        if (flags & TPM_VCENTERALIGN)
            py -= h / 2;
        else if (flags & TPM_BOTTOMALIGN)
            py -= h;
        // With a keep flag the menu is pushed just inside the work area; without one it flips to
        // the other side of the point. For x 1900, width 200 and a right limit of 1920, that gives
        // 1720 or 1700.
        const bool keep = (flags & (kKeepOnScreen | kKeepOnScreenToo)) != 0;
        if (px < work.left)
            px = keep ? work.left : x;
        if (px + w > work.right) {
            px = keep ? work.right - w : x - w;
            // A flipped menu can pass the opposite edge, so it is held at the left limit, which
            // wins when the menu does not fit.
            if (!keep && px < work.left)
                px = work.left;
        }
        if (py < work.top)
            py = keep ? work.top : y;
        if (py + h > work.bottom) {
            py = keep ? work.bottom - h : y - h;
            if (!keep && py < work.top)
                py = work.top;
        }
    } else {
        if (px + w > work.right && parentMenu && parentMenu->GetSafeHwnd()) {
            RECT parentRect;
            parentMenu->GetWindowRect(&parentRect);
            // The sub menu goes to the left of its parent, overlapping it by the border width.
            // With the parent at 800, a border of 1 and a width of 200 it starts at 601 and ends
            // at 801.
            px = parentRect.left + GetBorderWidth().right - w;
        }
        if (py + h > work.bottom)
            py = work.bottom - h;
    }
    ::SetActiveWindow(m_hWnd);
    ::SetWindowPos(m_hWnd, nullptr, px, py, w, h, SWP_NOZORDER | SWP_SHOWWINDOW);
    // Walks up the chain and puts each parent directly behind its child, so that the whole cascade
    // stays stacked with the newest menu in front.
    for (CODPopupMenu* child = this; child->parentMenu && child->parentMenu->GetSafeHwnd(); child = child->parentMenu)
        ::SetWindowPos(child->parentMenu->m_hWnd, child->m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetFocus();
}

void CODPopupMenu::OnPaint()
{
    CPaintDC paint(this);
    RECT client;
    GetClientRect(&client);
    // All drawing below goes to the memory DC, in the order border, bands, column colours,
    // background picture, then entries, each over the one before.
    CODMemDC mem(&paint, &client, FALSE);
    CODBorder::Draw(&mem, &client, 0);
    const RECT widths = GetBorderWidth();
    const RECT inner = {client.left + widths.left, client.top + widths.top, client.right - widths.right,
                        client.bottom - widths.bottom};
    RECT area = inner;
    const int top = bands[kBandTop].GetThickness(), bottom = bands[kBandBottom].GetThickness();
    if (bandEnabled[kBandTop]) {
        const RECT band = {inner.left, inner.top, inner.right, inner.top + top};
        bands[kBandTop].Draw(&mem, &band);
        area.top = inner.top + top;
    }
    if (bandEnabled[kBandBottom]) {
        const RECT band = {inner.left, inner.bottom - bottom, inner.right, inner.bottom};
        bands[kBandBottom].Draw(&mem, &band);
        area.bottom = inner.bottom - bottom;
    }
    // The side bands overlap the last row of the top band and the first of the bottom band.
    const int a = bandEnabled[kBandTop] ? inner.top + top - 1 : inner.top;
    const int b = bandEnabled[kBandBottom] ? inner.bottom - bottom + 1 : inner.bottom;
    if (bandEnabled[kBandLeft]) {
        const int t = bands[kBandLeft].GetThickness();
        const RECT band = {inner.left, a, inner.left + t, b};
        bands[kBandLeft].Draw(&mem, &band);
        area.left = inner.left + t;
    }
    if (bandEnabled[kBandRight]) {
        const int t = bands[kBandRight].GetThickness();
        const RECT band = {inner.right - t, a, inner.right, b};
        bands[kBandRight].Draw(&mem, &band);
        area.right = inner.right - t;
    }
    int x = area.left;
    for (size_t c = 0; c < columns.size(); ++c) {
        // The image strip and the text part of a column are filled separately, before the
        // background picture, which is then drawn over them.
        CBrush imageBk(colours[CODPopupMenuSkin::kImageBk]), textBk(colours[CODPopupMenuSkin::kTextBk]);
        const RECT imagePart = {x, area.top, x + leftMargin + leftImageWidth, area.bottom};
        const RECT textPart = {imagePart.right, area.top, x + columnWidth, area.bottom};
        ::FillRect(mem, &imagePart, imageBk);
        ::FillRect(mem, &textPart, textBk);
        x += columnWidth + columnGap;
    }
    background.Draw(&mem, &area, 0);
    x = area.left;
    for (size_t c = 0; c < columns.size(); ++c) {
        int y = area.top + itemSpacing;
        for (CODMenuItemStyle* item : columns[c]) {
            if (item) {
                RECT r = {x + leftMargin, y, x + columnWidth - rightMargin, y + itemHeight};
                item->Draw(&mem, &r, leftImageWidth, imageGap, rightImageWidth);
                y += itemHeight + itemSpacing;
                continue;
            }
            // The separator is two lines, shadow and then highlight one pixel lower. A separator
            // of height 6 at y 40 draws them at 43 and 44.
            const int lineY = y + separatorHeight / 2;
            const int start = x + leftMargin + (separatorIndent ? leftImageWidth + imageGap : 0);
            const int end = x + columnWidth - rightMargin;
            CPen shadow(PS_SOLID, 1, colours[CODPopupMenuSkin::kSepShadow]);
            CPen light(PS_SOLID, 1, colours[CODPopupMenuSkin::kSepHiLight]);
            CPen* old = mem.SelectObject(&shadow);
            ::MoveToEx(mem, start, lineY, nullptr);
            ::LineTo(mem, end, lineY);
            mem.SelectObject(&light);
            ::MoveToEx(mem, start, lineY + 1, nullptr);
            ::LineTo(mem, end, lineY + 1);
            // Both pens must be out of the DC before they are destroyed at the end of this pass.
            mem.SelectObject(old);
            y += separatorHeight + itemSpacing;
        }
        // The gap is filled only between columns, so the last column has no strip after it,
        // matching the width TrackPopup worked out.
        if (c + 1 < columns.size()) {
            CBrush gap(colours[CODPopupMenuSkin::kColumn]);
            const RECT strip = {x + columnWidth, area.top, x + columnWidth + columnGap, area.bottom};
            ::FillRect(mem, &strip, gap);
        }
        x += columnWidth + columnGap;
    }
}
