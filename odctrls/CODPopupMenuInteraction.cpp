// CODPopupMenu once shown: the hot item under the pointer and the keys, sub-menus opened and
// closed after a delay, choosing (a WM_COMMAND posted to the owner), dismissal on Escape, on
// the focus leaving the tree and on the application's deactivation, and the destruction that
// takes the items, images and sub-menus with the window.
#include "CODPopupMenu.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

// Tracks one current position, hotItem and hotColumn, which the pointer, the keys and the timers
// share, and keeps the look of the items in step with it. Pointer moves only start the timers that
// open or close a sub-menu, while the keys act at once. Choosing and dismissing both end in
// DestroyWindow on the top of the tree, whose OnDestroy frees the items, images and sub-menus.
// That can delete the very object whose handler is running, so a handler must return without
// touching members once Choose or such a destruction has run.
BEGIN_MESSAGE_MAP(CODPopupMenu, CWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_KILLFOCUS()
    ON_WM_DESTROY()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {

// The right and bottom edges are excluded, so a row with top 2 and height 20 takes y from 2 to 21
// and rows that touch cannot both match.
bool PointIn(const RECT& r, CPoint p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

BOOL CODPopupMenu::PreTranslateMessage(MSG* msg)
{
    if (tooltip.GetSafeHwnd()) {
        // The text is refreshed before the message is relayed, so a tip that this message brings
        // up already belongs to the current item.
        tooltip.UpdateTipText(currentTip, this, 0);
        tooltip.RelayEvent(msg);
    }
    return CWnd::PreTranslateMessage(msg);
}

LRESULT CODPopupMenu::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CWnd::DefWindowProc(message, wParam, lParam);
    // A zero wParam means the application is being deactivated. The handle is tested again because
    // the base call may have ended the window, and only the local result is used afterwards, since
    // DestroyWindow may delete this object.
    if (message == WM_ACTIVATEAPP && !wParam && m_hWnd)
        DestroyWindow();
    return result;
}

// Follows the parentMenu links rather than the topLevel flag; a menu without a parent returns
// itself.
CODPopupMenu* CODPopupMenu::TopLevel()
{
    CODPopupMenu* top = this;
    while (top->parentMenu) top = top->parentMenu;
    return top;
}

// The look to go back to depends on the check mark, so a checked item does not lose its checked
// look after having been hot. Only the left image is animated by the hot state.
void CODPopupMenu::SetRestingLook(CODMenuItemStyle* item)
{
    item->SetLook(item->IsChecked() ? CODMenuItemStyle::kLookChecked : CODMenuItemStyle::kLookNormal);
    if (CODImage* image = item->GetImage(CODMenuItemStyle::kSlotLeft))
        image->StopAnimation(TRUE);
}

void CODPopupMenu::SetHotLook(CODMenuItemStyle* item)
{
    item->SetLook(CODMenuItemStyle::kLookHot);
    if (CODImage* image = item->GetImage(CODMenuItemStyle::kSlotLeft))
        image->StartAnimation();
}

void CODPopupMenu::OnMouseMove(UINT flags, CPoint point)
{
    // Windows also sends WM_MOUSEMOVE when the pointer has not moved, for instance when a window
    // appears under it. Ignoring these keeps a selection made with the keys from being
    // overwritten.
    if (point.x == lastPointer.x && point.y == lastPointer.y)
        return;
    lastPointer = point;
    // TrackMouseEvent delivers one WM_MOUSELEAVE per request, so the flag stays set until
    // OnMouseLeave clears it and the next move asks again.
    if (!tracking) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
        tracking = TRUE;
    }
    // The position is worked out afresh on each real move, so over a separator, a disabled item or
    // a gap nothing is hot.
    hotItem = hotColumn = -1;
    const RECT area = ItemArea();
    const RECT widths = GetBorderWidth();
    RECT window;
    GetWindowRect(&window);
    const int n = GetColumnCount();
    for (int c = 0; c < n; ++c) {
        const int x = ColumnLeft(c, area);
        // Rows are found by adding up heights. With area.top 0 and the default sizes, an item, a
        // separator and an item start at 2, 24 and 31: an item advances y by 20 + 2, a separator
        // by 5 + 2. ChooseItemAt must walk the same way, or a click would land on another row than
        // the highlight.
        int y = area.top + itemSpacing;
        for (int i = 0; i < GetEntryCount(c); ++i) {
            CODMenuItemStyle* item = columns[size_t(c)][size_t(i)];
            if (!item) {
                y += separatorHeight + itemSpacing;
                continue;
            }
            const int top = y;
            y += itemHeight + itemSpacing;
            if (!item->IsEnabled())
                continue;
            RECT hit = {x, top, x + columnWidth, top + itemHeight};
            // The outer columns also take the border beside them, so an item stays hot while the
            // pointer is on the menu's left or right border.
            if (c == 0)
                hit.left -= widths.left;
            if (c == n - 1)
                hit.right += widths.right;
            RECT repaint = {x - 1, top - 1, x + columnWidth + 1, top + itemHeight + 1};
            CODPopupMenu* sub = subMenus[size_t(c)][size_t(i)];
            if (PointIn(hit, point)) {
                hotColumn = c;
                hotItem = i;
                currentTip = item->GetTipText();
                // An item that is already hot is left alone; setting the open timer again on every
                // move would keep postponing the sub-menu.
                if (item->GetLook() == CODMenuItemStyle::kLookHot)
                    continue;
                SetHotLook(item);
                InvalidateRect(&repaint, TRUE);
                if (sub) {
                    // Coming back to the item before its sub-menu has been closed cancels the
                    // closing.
                    if (pendingCloseColumn == c && pendingCloseItem == i) {
                        pendingCloseItem = pendingCloseColumn = -1;
                        KillTimer(kCloseSubMenuTimer);
                    }
                    // The place is stored in screen coordinates now and used when the timer fires.
                    // In column 0 hit.left already has the border taken off, which matches the
                    // correction in OpenSubMenu.
                    subMenuOpen = {window.left + hit.left + columnWidth, window.top + hit.top};
                    SetTimer(kOpenSubMenuTimer, UINT(subMenuDelay));
                }
            } else if (item->GetLook() == CODMenuItemStyle::kLookHot) {
                SetRestingLook(item);
                InvalidateRect(&repaint, TRUE);
                // The sub-menu stays for subMenuDelay milliseconds after its item is left, which
                // gives the pointer time to travel into it.
                if (sub && sub->GetSafeHwnd() && sub->IsWindowVisible()) {
                    pendingCloseColumn = c;
                    pendingCloseItem = i;
                    SetTimer(kCloseSubMenuTimer, UINT(subMenuDelay));
                }
            }
        }
    }
    if (currentTip.IsEmpty())
        currentTip = defaultTip;
    // Without this the open timer would still fire and hide the visible sub-menus although no item
    // is hot.
    if (hotItem < 0)
        KillTimer(kOpenSubMenuTimer);
    CWnd::OnMouseMove(flags, point);
}

void CODPopupMenu::OnMouseLeave()
{
    tracking = FALSE;
    for (Column& column : columns)
        for (CODMenuItemStyle* item : column)
            if (item)
                SetRestingLook(item);
    hotItem = hotColumn = -1;
}

// The id is read and posted before the destruction because the top-level OnDestroy leads to the
// item being deleted. As the command is posted, the owner handles it after this call has returned
// to the message loop.
void CODPopupMenu::Choose(CODMenuItemStyle* item)
{
    CODPopupMenu* top = TopLevel();
    if (owner && owner->GetSafeHwnd())
        owner->PostMessage(WM_COMMAND, WPARAM(item->GetCommandId()), 0);
    // The destruction may delete this sub-menu: nothing of it is touched afterwards.
    if (top->GetSafeHwnd())
        top->DestroyWindow();
}

void CODPopupMenu::OnLButtonUp(UINT flags, CPoint point)
{
    // The base handler runs first, since choosing may delete this object.
    CWnd::OnLButtonUp(flags, point);
    ChooseItemAt(point.x, point.y, 0);
}

// Does its own hit test instead of relying on hotItem, so it works for a point that no mouse move
// preceded. An item with a sub-menu is chosen only if it is marked as always sending its command.
void CODPopupMenu::ChooseItemAt(int x, int y, int)
{
    const RECT area = ItemArea();
    const CPoint p(x, y);
    for (int c = 0; c < GetColumnCount(); ++c) {
        const int left = ColumnLeft(c, area);
        int top = area.top + itemSpacing;
        for (int i = 0; i < GetEntryCount(c); ++i) {
            CODMenuItemStyle* item = columns[size_t(c)][size_t(i)];
            if (!item) {
                top += separatorHeight + itemSpacing;
                continue;
            }
            // Narrower than the hover rectangle: the margins are left out, so with margins of 2
            // and a column 100 wide starting at 0, x from 2 to 97 counts.
            const RECT r = {left + leftMargin, top, left + columnWidth - rightMargin, top + itemHeight};
            top += itemHeight + itemSpacing;
            if (item->IsEnabled() && PointIn(r, p) && (item->IsAlwaysCommand() || !subMenus[size_t(c)][size_t(i)])) {
                Choose(item);
                return;
            }
        }
    }
}

// A null entry is a separator. The search stops at the first or last entry even if that is a
// separator, and hotItem -1, as in an empty column, is left unchanged.
void CODPopupMenu::SkipSeparators(BOOL upward)
{
    if (hotColumn < 0 || hotColumn >= GetColumnCount())
        return;
    const Column& column = columns[size_t(hotColumn)];
    const int last = int(column.size()) - 1;
    if (upward)
        while (hotItem > 0 && hotItem <= last && !column[size_t(hotItem)]) --hotItem;
    else
        while (hotItem >= 0 && hotItem < last && !column[size_t(hotItem)]) ++hotItem;
}

void CODPopupMenu::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    CWnd::OnKeyDown(key, repeat, flags);
    // The old position is kept so that its item can be given back its resting look once the key
    // has moved on.
    const int c0 = hotColumn, i0 = hotItem;
    const int n = GetColumnCount();
    if (n == 0)
        return;
    auto fixColumn = [&] {
        if (hotColumn < 0 || hotColumn >= n)
            hotColumn = 0;
    };
    switch (key) {
    case VK_UP:
    case VK_BACK:
        fixColumn();
        if (hotItem > 0) {
            --hotItem;
        } else {
            // Moving up from the first entry wraps to the end of the previous column. With two
            // columns and nothing hot, fixColumn gives column 0, hotItem is -1, and the last entry
            // of column 1 becomes current.
            hotColumn = hotColumn - 1 < 0 ? n - 1 : hotColumn - 1;
            hotItem = GetEntryCount(hotColumn) - 1;
        }
        SkipSeparators(TRUE);
        break;
    case VK_DOWN:
    case VK_TAB:
        fixColumn();
        if (hotItem < GetEntryCount(hotColumn) - 1) {
            ++hotItem;
        } else {
            hotColumn = hotColumn + 1 >= n ? 0 : hotColumn + 1;
            hotItem = 0;
        }
        SkipSeparators(FALSE);
        break;
    case VK_HOME:
        hotColumn = 0;
        hotItem = 0;
        SkipSeparators(FALSE);
        break;
    case VK_END:
        hotColumn = n - 1;
        hotItem = GetEntryCount(hotColumn) - 1;
        SkipSeparators(TRUE);
        break;
    case VK_RETURN:
        // Whatever cannot be chosen goes to OpenSubMenu, which does nothing for a disabled item or
        // one without a sub-menu.
        if (IsEnabledItem(hotItem, hotColumn) && !GetSubMenu(hotItem, hotColumn))
            Choose(GetItem(hotItem, hotColumn));
        else
            OpenSubMenu(hotItem, hotColumn);
        return;
    case VK_ESCAPE:
        // Escape ends the whole tree from any level, whereas Left only steps back to the parent.
        if (CODPopupMenu* top = TopLevel(); top->GetSafeHwnd())
            top->DestroyWindow();
        return;
    case VK_LEFT: ReturnToParent(); return;
    case VK_RIGHT: OpenSubMenu(hotItem, hotColumn); return;
    default:
        if (key >= '0' && key <= '9') {
            SelectByDigit(key, 0, 0);
            return;
        }
        break;
    }
    // The old item is put to rest before the new one is made hot; the other way round, a key that
    // leaves the position unchanged, such as Home on the first item, would remove the highlight. A
    // disabled item can become current but gets no hot look.
    CODMenuItemStyle* before = IsEnabledItem(i0, c0) ? GetItem(i0, c0) : nullptr;
    if (before)
        SetRestingLook(before);
    if (IsEnabledItem(hotItem, hotColumn))
        SetHotLook(GetItem(hotItem, hotColumn));
    Invalidate(TRUE);
}

// Digits count items and pass over separators: in a column of item, separator, item, the key 2
// finds index 2. The key 0 stands for the tenth item, and a number beyond the last item changes
// nothing.
void CODPopupMenu::SelectByDigit(UINT key, UINT, UINT)
{
    if (key < '0' || key > '9' || GetColumnCount() == 0)
        return;
    const int c0 = hotColumn, i0 = hotItem;
    const int column = hotColumn >= 0 && hotColumn < GetColumnCount() ? hotColumn : 0;
    const int wanted = key == '0' ? 10 : int(key - '0');
    int seen = 0, found = -1;
    for (int i = 0; i < GetEntryCount(column) && found < 0; ++i)
        if (columns[size_t(column)][size_t(i)] && ++seen == wanted)
            found = i;
    if (found >= 0) {
        hotColumn = column;
        hotItem = found;
        // With Ctrl down the digit chooses, but only an enabled always-command item without a
        // sub-menu; otherwise Ctrl just moves the highlight. Without Ctrl the item's sub-menu is
        // opened.
        if (::GetAsyncKeyState(VK_CONTROL) & 0x8000) {
            CODMenuItemStyle* item = GetItem(found, column);
            if (item->IsEnabled() && item->IsAlwaysCommand() && !GetSubMenu(found, column)) {
                Choose(item);
                return;
            }
        } else {
            SkipSeparators(FALSE);
            OpenSubMenu(hotItem, hotColumn);
        }
    }
    CODMenuItemStyle* before = IsEnabledItem(i0, c0) ? GetItem(i0, c0) : nullptr;
    if (before)
        SetRestingLook(before);
    if (IsEnabledItem(hotItem, hotColumn))
        SetHotLook(GetItem(hotItem, hotColumn));
    if (m_hWnd)
        Invalidate(TRUE);
}

void CODPopupMenu::OpenSubMenu(int index, int column)
{
    CODPopupMenu* sub = GetSubMenu(index, column);
    if (!IsEnabledItem(index, column) || !sub)
        return;
    RECT window;
    GetWindowRect(&window);
    const RECT widths = GetBorderWidth();
    // The sub-menu starts at the right edge of its column. With window.left 100, a left border of
    // 3, no left band and columns 120 wide, column 0 gives 100 + 3 + 120 - 3 = 220.
    int x = window.left + widths.left + (bandEnabled[kBandLeft] ? bands[kBandLeft].GetThickness() : 0) +
            columnWidth * (column + 1);
    if (column == 0)
        x -= widths.left;
    const int y = window.top + widths.top + (bandEnabled[kBandTop] ? bands[kBandTop].GetThickness() : 0) +
                  EntryTop(index, column) - itemSpacing;
    sub->TrackPopup(0, x, y, owner);
    // TrackPopup returns at once, so the first entry can be made current here, giving the keys a
    // starting point. A sub-menu opened by the timer does not get this.
    if (sub->GetColumnCount() > 0 && sub->GetEntryCount(0) > 0) {
        sub->hotColumn = 0;
        sub->hotItem = 0;
        if (CODMenuItemStyle* first = sub->GetItem(0, 0))
            first->SetLook(CODMenuItemStyle::kLookHot);
    }
}

void CODPopupMenu::ReturnToParent()
{
    if (topLevel || !parentMenu)
        return;
    // The focus moves while this window is still visible, so OnKillFocus runs its check here,
    // finds the parent within the tree and leaves the menu open.
    if (parentMenu->GetSafeHwnd())
        parentMenu->SetFocus();
    ShowWindow(SW_HIDE);
}

// Works from the deepest visible sub-menu upwards and only hides, so the windows and items remain
// for the next opening.
void CODPopupMenu::HideAll()
{
    for (SubMenus& list : subMenus)
        for (CODPopupMenu* sub : list)
            if (sub && sub->GetSafeHwnd() && sub->IsWindowVisible())
                sub->HideAll();
    if (m_hWnd && IsWindowVisible())
        ShowWindow(SW_HIDE);
}

BOOL CODPopupMenu::IsMenuWindow(CWnd* window) const
{
    // A null window belongs to no menu. WM_KILLFOCUS names no window when the focus goes to
    // another thread, so OnKillFocus dismisses the tree in that case.
    const HWND hwnd = CWnd::SafeHwnd(window);
    if (!hwnd)
        return FALSE;
    if (hwnd == m_hWnd || hwnd == tooltip.GetSafeHwnd())
        return TRUE;
    for (const SubMenus& list : subMenus)
        for (const CODPopupMenu* sub : list)
            if (sub && sub->IsMenuWindow(window))
                return TRUE;
    return FALSE;
}

void CODPopupMenu::OnTimer(UINT_PTR id)
{
    CWnd::OnTimer(id);
    // Image timers are numbered from 1, so id 3 ticks ownedImages[2].
    if (id >= 1 && id <= ownedImages.size()) {
        ownedImages[id - 1]->Tick();
        return;
    }
    for (int b = 0; b < kBandCount; ++b) {
        const bool live = bandEnabled[b] && !bands[b].GetImage().IsEmpty();
        if (id == kBandImageTimer + UINT(b) && live)
            bands[b].GetImage().Tick();
        if (id == kBandTextTimer + UINT(b) && live)
            bands[b].GetText().OnTimer();
    }
    if (id >= kBorderImageTimer && id < kBorderImageTimer + UINT(CODBorder::kPieceCount)) {
        // The qualifier is needed because this class has its own images member, an array of names,
        // which hides the border's. Id 60032 ticks piece 2.
        CODBorder::images[id - kBorderImageTimer].Tick();
        return;
    }
    if (id == kOpenSubMenuTimer) {
        // A window timer repeats until it is killed, so both delays are ended here to fire once.
        KillTimer(kOpenSubMenuTimer);
        for (SubMenus& list : subMenus)
            for (CODPopupMenu* sub : list)
                if (sub && sub->GetSafeHwnd())
                    sub->HideAll();
        // The hot item is read when the timer fires, so a pointer that has left the menu meanwhile
        // opens nothing.
        CODPopupMenu* sub = GetSubMenu(hotItem, hotColumn);
        if (sub && IsWindowVisible())
            sub->TrackPopup(0, subMenuOpen.x, subMenuOpen.y, owner);
    } else if (id == kCloseSubMenuTimer) {
        KillTimer(kCloseSubMenuTimer);
        if (CODPopupMenu* sub = GetSubMenu(pendingCloseItem, pendingCloseColumn); sub && sub->GetSafeHwnd())
            sub->HideAll();
        SetFocus();
    }
}

void CODPopupMenu::OnKillFocus(CWnd* next)
{
    CWnd::OnKillFocus(next);
    // A menu that is already hidden may lose the focus without dismissing the tree.
    if (!IsWindowVisible())
        return;
    CODPopupMenu* top = TopLevel();
    // The destroying flag keeps focus changes caused by the destruction itself from starting a
    // second one.
    if (!top->IsMenuWindow(next) && !top->destroying && top->GetSafeHwnd())
        top->DestroyWindow();
}

void CODPopupMenu::OnDestroy()
{
    // Set before anything else, because handing the focus back below can run OnKillFocus in this
    // menu or a sub-menu.
    destroying = TRUE;
    if (cleanedUp)
        return;
    cleanedUp = TRUE;
    KillTimer(kOpenSubMenuTimer);
    KillTimer(kCloseSubMenuTimer);
    background.StopAnimation(FALSE);
    if (topLevel)
        if (HWND up = ::GetParent(m_hWnd))
            ::SetFocus(up);
    for (int b = 0; b < kBandCount; ++b) {
        if (!bandEnabled[b])
            continue;
        if (!bands[b].GetImage().IsEmpty())
            bands[b].GetImage().StopAnimation(FALSE);
        bands[b].GetText().Run(FALSE);
    }
    for (CODImage* image : ownedImages) delete image;
    ownedImages.clear();
    for (Column& column : columns)
        for (CODMenuItemStyle* item : column) delete item;
    // GetColumnCount is 0 from here on, so a mouse or key handler entered during the rest of the
    // destruction finds no deleted item.
    columns.clear();
    // Each sub-menu leaves the lists before its window goes, so one linked twice is handled
    // once and one that another destruction deletes meanwhile is no longer read.
    for (SubMenus& list : subMenus)
        for (CODPopupMenu* sub : list) {
            if (!sub)
                continue;
            // Unlist empties slots without removing them, so the loops over the lists stay valid.
            Unlist(sub);
            std::erase(sub->holders, this);
            // A self-deleting sub-menu that Create started afresh is top-level again; its
            // window's end must not delete it before this does.
            if (sub->autoDelete)
                sub->keepObject = TRUE;
            if (sub->GetSafeHwnd())
                sub->DestroyWindow();
            // Only self-deleting sub-menus are deleted, with or without a window; the others
            // remain their creator's to free.
            if (sub->autoDelete)
                delete sub;
        }
    subMenus.clear();
    if (tooltip.GetSafeHwnd())
        tooltip.DestroyWindow();
    CWnd::OnDestroy();
    // Cleared so that a window created later over the same object is cleaned up as well.
    cleanedUp = FALSE;
    if (topLevel && autoDelete && !keepObject)
        deleteAfterDestroy = TRUE;  // once the window has had its last message
    else
        ResetToDefaults();
}

void CODPopupMenu::PostNcDestroy()
{
    // Runs after the window's last message, when no handler needs the object any more. A menu
    // constructed with autoDelete must therefore come from new.
    if (deleteAfterDestroy)
        delete this;
}

void CODPopupMenu::ResetToDefaults()
{
    // Margins of 4, where the constructor gives 2: a menu built again over this object is a
    // little wider than the first time.
    leftMargin = rightMargin = 4;
    itemSpacing = 2;
    extraItemHeight = 2;
    imageGap = 8;
    separatorHeight = 5;
    columnGap = 1;
    leftImageWidth = rightImageWidth = 16;
    itemHeight = 20;
    textWidth = contentHeight = columnWidth = 0;
    topLevel = TRUE;
    // Goes through the setter so that the former parent's children list drops this menu too.
    SetParentMenu(nullptr);
    hotItem = hotColumn = pendingCloseItem = pendingCloseColumn = -1;
    destroying = FALSE;
    userValue = 0;
    tracking = FALSE;
    subMenuDelay = 500;
    separatorIndent = TRUE;
    // A COLORREF holds blue, green and red from the high byte down, so 0x0000FF below is pure red.
    // The colourSet marks are not reset here.
    colours[CODPopupMenuSkin::kTextBk] = colours[CODPopupMenuSkin::kImageBk] = 0xAFD0E1;
    colours[CODPopupMenuSkin::kSepHiLight] = 0xECFFFF;
    colours[CODPopupMenuSkin::kSepShadow] = 0x3B5279;
    colours[CODPopupMenuSkin::kColumn] = 0x0000FF;
    CODBorder::SetColor(::GetSysColor(COLOR_BTNSHADOW), 0);
    for (BOOL& enabled : bandEnabled) enabled = FALSE;
    // COLORREF(-1) lies outside the RGB range and so marks a cell without a colour; only the cells
    // assigned below get one.
    for (auto& row : itemColours)
        for (COLORREF& c : row) c = COLORREF(-1);
    itemColours[0][0] = 0xAFD0E1;
    itemColours[0][2] = itemColours[1][2] = 0x5D7D9C;
    itemColours[2][2] = 0xFFFFFF;
    itemColours[2][3] = ::GetSysColor(COLOR_GRAYTEXT);
    // Forgetting the old point lets the first move over a rebuilt menu count even if it falls on
    // the same spot.
    lastPointer = {-1, -1};
}
