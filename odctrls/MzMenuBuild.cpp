// MzMenu: loading menu resources, the append, insert, remove and text families, the searches,
// Resync and the mnemonic lookup, item and toolbar images, and the bar functions; and
// CODMenuToolBar.
#include "MzMenu.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <string>

#include "ByteOrder.h"
#include "CWinApp.h"
#include "DeviceContexts.h"
#include "GdiHandles.h"
#include "GdiObjects.h"
#include "ModuleState.h"

namespace {

// Converts from the ANSI code page. Null and empty text both give an empty string, so a caller for
// whom null means "leave the text alone" has to test the pointer itself.
std::wstring Wide(LPCSTR text)
{
    if (!text || !*text)
        return std::wstring();
    const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // The length from the first call counts the terminating NUL. At least one zero character is
    // allocated, so the wcslen below finds an end even when the conversion fails and n is 0.
    std::wstring out(size_t(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
    out.resize(std::wcslen(out.c_str()));
    return out;
}

// The reverse of Wide, used for the strings handed to the ANSI menu calls. Characters that the
// code page lacks are replaced by the system's default character.
std::string Ansi(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// Owner-drawn, and a separator for command 0 (keeping MF_BYPOSITION).
UINT OwnerDrawnFlags(UINT flags, UINT_PTR command)
{
    return command == 0 ? (MF_SEPARATOR | MF_OWNERDRAW | (flags & MF_BYPOSITION)) : (flags | MF_OWNERDRAW);
}

// A window for borrowing a DC or parenting a temporary toolbar. The desktop stands in while the
// application has no main window yet.
HWND MainOrDesktop()
{
    CWnd* main = AfxGetMainWnd();
    return main && main->GetSafeHwnd() ? main->GetSafeHwnd() : GetDesktopWindow();
}

// The bitmap resource's colour count from its header; 0 when it cannot be read.
int ColourCount(HINSTANCE module, HRSRC resource)
{
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const auto* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!data || SizeofResource(module, resource) < sizeof(BITMAPINFOHEADER))
        return 0;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof header);
    // An explicit colour count wins over the bit depth: a 4-bit bitmap that declares 10 used
    // colours gives 10, not 16, and so is not treated as a sixteen-colour bitmap by
    // LoadSixteenColourBitmap.
    if (header.biClrUsed)
        return int(header.biClrUsed);
    switch (header.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

}  // namespace

// Loading ----------------------------------------------------------------------------------

BOOL MzMenu::LoadMenu(UINT id) { return LoadMenu(MAKEINTRESOURCEA(id)); }

BOOL MzMenu::LoadMenu(LPCSTR name)
{
    HINSTANCE module = AfxFindResourceHandle(name, RT_MENU);
    HRSRC resource = FindResourceA(module, name, RT_MENU);
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const auto* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    // Tested before DestroyMenu, so that a name which cannot be found costs the caller nothing of
    // the present menu.
    if (!data)
        return FALSE;
    const DWORD size = SizeofResource(module, resource);
    DestroyMenu();
    if (!CreateMenu())
        return FALSE;
    return ReadTemplate(data, size);
}

MzMenu* MzMenu::NewSharingChild() const
{
    // The child borrows the check image list and is marked as sharing it, so its own DestroyMenu
    // leaves the list alone. The caller must still create the Windows menu and set madeBy, or
    // nobody will delete the child.
    auto* child = new MzMenu;
    child->checkBitmap = checkBitmap;
    child->selectedCheckBitmap = selectedCheckBitmap;
    child->checkImages = checkImages;
    child->checkImagesShared = TRUE;
    return child;
}

MzMenu* MzMenu::MadeSubMenu(HMENU sub) const
{
    // Looks only among the permanent objects, and the madeBy test then separates the children this
    // menu must delete from menus that a caller created and attached by handle.
    auto* child = dynamic_cast<MzMenu*>(CMenu::FromHandlePermanent(sub));
    return child && child->madeBy == this ? child : nullptr;
}

// The menu template: a 4-byte header whose second word is the offset of the first item after
// it; then items of a 16-bit flags word, a 16-bit id for all but popups, and a NUL-terminated
// wide text. MF_END closes a level. Every read stays inside size; a cut template keeps what
// was whole and gives FALSE.
BOOL MzMenu::ReadTemplate(const BYTE* data, DWORD size)
{
    auto word = [&](DWORD at) { return LoadU16(data + at); };
    BOOL whole = FALSE;
    // A template too short for its header starts at its own end, so the loop does not run and the
    // result is FALSE. With a header offset of 0 the first item is at byte 4.
    DWORD at = size >= 4 ? 4u + word(2) : size;
    std::vector<MzMenu*> stack = {this};
    // Runs parallel to stack: ends[i] says that the last item of that level has been read. The two
    // must be pushed and popped together.
    std::vector<bool> ends = {false};
    while (!stack.empty() && at + 2 <= size) {
        const WORD flags = word(at);
        at += 2;
        const bool popup = (flags & MF_POPUP) != 0;
        WORD id = 0;
        if (!popup) {
            // Popups have no id word, so reading one for them would shift every later field by two
            // bytes.
            if (at + 2 > size)
                break;
            id = word(at);
            at += 2;
        }
        std::wstring text;
        bool ended = false;
        for (; at + 2 <= size; at += 2) {
            const wchar_t c = wchar_t(word(at));
            if (c == 0) {
                at += 2;
                ended = true;
                break;
            }
            text.push_back(c);
        }
        // The data ran out inside a text. The half-read item is dropped, while the items already
        // appended stay.
        if (!ended)
            break;
        // MF_END only marks the template's structure and has the same value as MF_HILITE, so it
        // must not reach AppendItem as an item flag.
        const UINT itemFlags = flags & ~UINT(MF_END);
        if (!popup) {
            stack.back()->AppendItem(text.c_str(), itemFlags, id, -1);
            if (flags & MF_END)
                ends.back() = true;
            // One final item can close several levels. If a bar's last popup carries MF_END and so
            // does the last item in it, that item closes the popup and then the bar, which empties
            // the stack. Padding waits until here because it needs all the labels of the level.
            while (!stack.empty() && ends.back()) {
                stack.back()->PadAccelerators();
                stack.pop_back();
                ends.pop_back();
            }
        } else {
            // A popup marked as the last of its level does not close the level yet, since its own
            // items come next. The mark is noted now and acted on when the child level is popped.
            if (flags & MF_END)
                ends.back() = true;
            MzMenu* child = NewSharingChild();
            if (!child->CreatePopupMenu()) {
                delete child;
                break;
            }
            // Set to the menu one level up, not to the menu being loaded, because the direct
            // parent is the one that finds the child through MadeSubMenu and deletes it.
            child->madeBy = stack.back();
            stack.back()->AppendItem(text.c_str(), itemFlags, UINT_PTR(child->m_hMenu), -1);
            stack.push_back(child);
            ends.push_back(false);
        }
        if (stack.empty())
            whole = TRUE;
    }
    // The top level becomes a menu bar of plain strings.
    for (int p = 0; p < GetItemCount(); ++p) {
        MzMenuItem* record = items[size_t(p)];
        const std::string label = Ansi(record->text);
        // A bar entry that opens a sub-menu has to be passed again with MF_POPUP and its handle,
        // or ModifyMenuA would turn it into a plain command.
        if (HMENU sub = ::GetSubMenu(m_hMenu, p)) {
            ::ModifyMenuA(m_hMenu, UINT(p), MF_POPUP | MF_BYPOSITION, UINT_PTR(sub), label.c_str());
            record->flags = MF_POPUP | MF_BYPOSITION;
        } else {
            ::ModifyMenuA(m_hMenu, UINT(p), MF_BYPOSITION, record->command, label.c_str());
            record->flags = MF_BYPOSITION;
        }
    }
    loadedBar = TRUE;
    return whole;
}

// Children go first, since they may be using the check images that are freed further down. The
// records go with the items that point at them. A sub-menu made elsewhere is unregistered but not
// deleted.
BOOL MzMenu::DestroyMenu()
{
    ForgetPopup(m_hMenu);
    for (auto h = subMenus.rbegin(); h != subMenus.rend(); ++h) {
        UnregisterPopup(*h);
        delete MadeSubMenu(*h);
    }
    subMenus.clear();
    for (MzMenuItem* record : items) delete record;
    items.clear();
    // Only the menu that created the list frees it. The pointer is cleared in either case, so a
    // second call has nothing left to free.
    if (!checkImagesShared)
        delete checkImages;
    checkImages = nullptr;
    return CMenu::DestroyMenu();
}

// Appending and inserting ------------------------------------------------------------------

MzMenuItem* MzMenu::NewRecord(LPCWSTR text, UINT flags, UINT_PTR command) const
{
    // The record belongs to whoever puts it into items. Null text is stored as an empty string, so
    // text can be compared and searched without further tests.
    auto* record = new MzMenuItem;
    record->text = text ? text : L"";
    record->flags = flags;
    record->command = command;
    return record;
}

void MzMenu::SetClassImageOf(MzMenuItem* record, int bitmapId, UINT_PTR command) const
{
    // Without a bitmap the item takes whatever image the class list already holds for its command,
    // so an image set up once also serves the same command in other menus.
    if (bitmapId < 0) {
        record->classImageIndex = FindClassImage(command);
        return;
    }
    // Stays 0 when there is no toolbar with this id or the command has no button on it, which
    // selects the first image of the bitmap. For a button showing image 3, image 3 of the strip is
    // used.
    int index = 0;
    GetToolbarImageIndex(UINT(command), UINT(bitmapId), &index);
    CImageList temporary;
    // If the bitmap cannot be loaded, classImageIndex keeps its earlier value, which is -1 for a
    // new record.
    if (temporary.Create(imageWidth, imageHeight, 0xFF, 1, 1) && AddBitmapImages(&temporary, bitmapId))
        record->classImageIndex = AddClassImage(&temporary, index, command);
}

BOOL MzMenu::AppendItem(LPCWSTR text, UINT flags, UINT_PTR command, int bitmapId)
{
    flags = OwnerDrawnFlags(flags, command);
    // For a popup, command holds the sub-menu's HMENU. The same value is kept in the record, and
    // the searches, removals and Resync rely on it to recognise the popup.
    if ((flags & MF_POPUP) && command)
        RegisterPopup(HMENU(command), -1);
    MzMenuItem* record = NewRecord(text, flags, command);
    SetClassImageOf(record, bitmapId, command);
    items.push_back(record);
    // For an owner-drawn item Windows stores the pointer itself as item data instead of copying a
    // string. The record must therefore live as long as the item refers to it.
    const BOOL done = ::AppendMenuA(m_hMenu, flags, command, reinterpret_cast<LPCSTR>(record));
    // In a loaded bar the popups are plain strings, but this one was just added as owner-drawn, so
    // it is converted back.
    if (loadedBar)
        RestoreBarPopups();
    return done;
}

BOOL MzMenu::AppendItem(LPCWSTR text, UINT flags, UINT_PTR command, CImageList* list, int index)
{
    flags = OwnerDrawnFlags(flags, command);
    if ((flags & MF_POPUP) && command)
        RegisterPopup(HMENU(command), -1);
    MzMenuItem* record = NewRecord(text, flags, command);
    // Here the image is copied into a list of the record's own, not into the class list. Its index
    // is 0 because CopyImage puts the copied image first, and imageBitmap 0 merely marks that an
    // own image exists.
    if (list) {
        record->imageBitmap = 0;
        record->imageIndex = 0;
        record->ownImages = new CImageList;
        CopyImage(list, index, record->ownImages);
    }
    items.push_back(record);
    return ::AppendMenuA(m_hMenu, flags, command, reinterpret_cast<LPCSTR>(record));
}

BOOL MzMenu::AppendItem(LPCSTR text, UINT flags, UINT_PTR command, int bitmapId)
{
    return AppendItem(Wide(text).c_str(), flags, command, bitmapId);
}

BOOL MzMenu::AppendItem(LPCSTR text, UINT flags, UINT_PTR command, CImageList* list, int index)
{
    return AppendItem(Wide(text).c_str(), flags, command, list, index);
}

BOOL MzMenu::WithTemporaryList(CBitmap* bitmap, CImageList* list) const
{
    if (!bitmap || !bitmap->GetSafeHandle())
        return FALSE;
    // The list takes this menu's image size. Pixels of the mask colour become transparent; without
    // a colour set by the caller, the system's button face colour is used.
    return list->Create(imageWidth, imageHeight, 0xFF, 1, 1) &&
           list->Add(bitmap, maskColourSet ? maskColour : GetSysColor(COLOR_3DFACE)) >= 0;
}

BOOL MzMenu::AppendMenu(UINT flags, UINT_PTR command, LPCWSTR text, CBitmap* bitmap)
{
    // The temporary list may die at the end of the call because AppendItem copies the image out of
    // it. A missing or unusable bitmap still gives an item, just one without an image.
    CImageList temporary;
    const BOOL listed = WithTemporaryList(bitmap, &temporary);
    return AppendItem(text, flags, command, listed ? &temporary : nullptr, 0);
}

BOOL MzMenu::AppendMenu(UINT flags, UINT_PTR command, LPCSTR text, CBitmap* bitmap)
{
    return AppendMenu(flags, command, Wide(text).c_str(), bitmap);
}

BOOL MzMenu::InsertItem(UINT position, LPCWSTR text, UINT flags, UINT_PTR command, int bitmapId)
{
    // Without MF_BYPOSITION, position is a command id that may lie in any sub-menu. The call is
    // passed to the menu that holds it, with the index there and MF_BYPOSITION added, so it is
    // redirected only once.
    if (!(flags & MF_BYPOSITION)) {
        int at = -1;
        MzMenu* holder = FindCommand(position, &at);
        return holder ? holder->InsertItem(UINT(at), text, flags | MF_BYPOSITION, command, bitmapId) : FALSE;
    }
    // Position -1 means at the end. It is made a real index because the record has to go to a
    // matching place in items.
    if (position == UINT(-1))
        position = UINT(GetMenuItemCount());
    flags = command == 0 ? (MF_SEPARATOR | MF_BYPOSITION | MF_OWNERDRAW) : (flags | MF_OWNERDRAW);
    int start = 0;
    if (flags & MF_POPUP) {
        if (loadedBar) {
            // Windows positions and record indexes can differ in a bar, for instance when a
            // maximised MDI child puts its system menu in front. With an offset of 1, a popup
            // inserted at position 3 gets record index 2. The offset must be read before the
            // insertion changes items.
            start = GetBarOffset();
            if (int(position) < start || start < 0)
                start = 0;
        }
        RegisterPopup(HMENU(command), int(position));
    }
    MzMenuItem* record = NewRecord(text, flags, command);
    SetClassImageOf(record, bitmapId, command);
    // Clamped at both ends, so a position before the first record or past the last still gives a
    // valid place in the vector.
    const size_t at = std::min(size_t(std::max(0, int(position) - start)), items.size());
    items.insert(items.begin() + std::ptrdiff_t(at), record);
    const BOOL done = ::InsertMenuA(m_hMenu, position, flags, command, reinterpret_cast<LPCSTR>(record));
    if (loadedBar)
        RestoreBarPopups();
    return done;
}

BOOL MzMenu::InsertItem(UINT position, LPCWSTR text, UINT flags, UINT_PTR command, CImageList* list, int index)
{
    if (!(flags & MF_BYPOSITION)) {
        int at = -1;
        MzMenu* holder = FindCommand(position, &at);
        return holder ? holder->InsertItem(UINT(at), text, flags | MF_BYPOSITION, command, list, index) : FALSE;
    }
    if (position == UINT(-1))
        position = UINT(GetMenuItemCount());
    flags = command == 0 ? (MF_SEPARATOR | MF_BYPOSITION | MF_OWNERDRAW) : (flags | MF_OWNERDRAW);
    if (flags & MF_POPUP)
        RegisterPopup(HMENU(command), int(position));
    MzMenuItem* record = NewRecord(text, flags, command);
    // Unlike the appending form, the image goes into the class list under the command, not into a
    // list of the record's own. A null list leaves the index at -1.
    if (list)
        record->classImageIndex = AddClassImage(list, index, command);
    items.insert(items.begin() + std::ptrdiff_t(std::min(size_t(position), items.size())), record);
    return ::InsertMenuA(m_hMenu, position, flags, command, reinterpret_cast<LPCSTR>(record));
}

BOOL MzMenu::InsertItem(UINT position, LPCSTR text, UINT flags, UINT_PTR command, int bitmapId)
{
    return InsertItem(position, Wide(text).c_str(), flags, command, bitmapId);
}

BOOL MzMenu::InsertItem(UINT position, LPCSTR text, UINT flags, UINT_PTR command, CImageList* list, int index)
{
    return InsertItem(position, Wide(text).c_str(), flags, command, list, index);
}

BOOL MzMenu::InsertMenu(UINT position, UINT flags, UINT_PTR command, LPCWSTR text, CBitmap* bitmap)
{
    CImageList temporary;
    const BOOL listed = WithTemporaryList(bitmap, &temporary);
    return InsertItem(position, text, flags, command, listed ? &temporary : nullptr, 0);
}

BOOL MzMenu::InsertMenu(UINT position, UINT flags, UINT_PTR command, LPCSTR text, CBitmap* bitmap)
{
    return InsertMenu(position, flags, command, Wide(text).c_str(), bitmap);
}

MzMenu* MzMenu::AppendPopup(LPCWSTR text)
{
    // The returned menu belongs to this one, which deletes it when the popup is removed or the
    // menu is destroyed. The caller may fill it but must not delete it. Null means that Windows
    // could not create the menu.
    MzMenu* child = NewSharingChild();
    if (!child->CreatePopupMenu()) {
        delete child;
        return nullptr;
    }
    child->madeBy = this;
    AppendItem(text, MF_POPUP, UINT_PTR(child->m_hMenu), -1);
    return child;
}

MzMenu* MzMenu::AppendPopup(LPCSTR text) { return AppendPopup(Wide(text).c_str()); }

// Item images ------------------------------------------------------------------------------

namespace {

// Applies a change to the record of every item with the command, in this menu and its sub-menus,
// and hands back the last record changed. FALSE means that the command was in no menu.
template <class Apply>
BOOL ForEachOccurrence(MzMenu* self, std::vector<MzMenuItem*>& ownRecords, UINT command, Apply apply, MzMenuItem** last)
{
    std::vector<MzMenu*> menus;
    std::vector<int> positions;
    int at = -1;
    MzMenu* holder = self->FindCommand(command, &at);
    if (!holder) {
        // The command is in no menu, so a record without an item is made and given to ownRecords,
        // which frees it later. The change is still applied to it, so an image set this way is
        // filed in the class list under the command.
        auto* record = new MzMenuItem;
        record->command = command;
        ownRecords.push_back(record);
        apply(record);
        *last = record;
        return FALSE;
    }
    while (holder) {
        // The place must be noted before the next search, which starts again at the top and skips
        // the places listed. Each round adds one place, so the loop ends once all occurrences have
        // been seen.
        menus.push_back(holder);
        positions.push_back(at);
        if (MzMenuItem* record = holder->GetItem(at)) {
            apply(record);
            *last = record;
        }
        holder = self->FindNextCommand(command, &at, menus, positions);
    }
    return TRUE;
}

}  // namespace

BOOL MzMenu::SetItemImage(LPCWSTR text, UINT command, int bitmapId)
{
    MzMenuItem* last = nullptr;
    ForEachOccurrence(
        this, items, command,
        [&](MzMenuItem* r) {
            if (text)
                r->text = text;
            // Own image references are cleared so that the record refers to its class image, which
            // SetClassImageOf looks up next.
            r->imageIndex = r->imageBitmap = -1;
            SetClassImageOf(r, bitmapId, command);
            // MF_BYPOSITION has to go because the ModifyMenuA call below passes a command id where
            // a position would otherwise be read.
            r->flags = (r->flags & ~UINT(MF_BYPOSITION)) | MF_OWNERDRAW;
            r->command = command;
        },
        &last);
    // When the command is in no menu, ModifyMenuA finds nothing to change and the result is FALSE,
    // although the record was made and its image set.
    return last ? ::ModifyMenuA(m_hMenu, command, last->flags, command, reinterpret_cast<LPCSTR>(last)) : FALSE;
}

BOOL MzMenu::SetItemImage(LPCWSTR text, UINT command, CImageList* list, int index)
{
    MzMenuItem* last = nullptr;
    ForEachOccurrence(
        this, items, command,
        [&](MzMenuItem* r) {
            if (text)
                r->text = text;
            r->imageIndex = r->imageBitmap = -1;
            // A null list leaves both the own list and the class index as they were; only the two
            // own image references have been reset.
            if (list) {
                delete r->ownImages;
                r->ownImages = nullptr;
                r->classImageIndex = AddClassImage(list, index, command);
            }
            r->flags = (r->flags & ~UINT(MF_BYPOSITION)) | MF_OWNERDRAW;
            r->command = command;
        },
        &last);
    return last ? ::ModifyMenuA(m_hMenu, command, last->flags, command, reinterpret_cast<LPCSTR>(last)) : FALSE;
}

BOOL MzMenu::SetItemImage(LPCWSTR text, UINT command, CBitmap* bitmap)
{
    CImageList temporary;
    const BOOL listed = WithTemporaryList(bitmap, &temporary);
    return SetItemImage(text, command, listed ? &temporary : nullptr, 0);
}

BOOL MzMenu::MakeSwatchBitmap(CDC* dc, CBitmap* out, int width, int height, int cellWidth, int cellHeight,
                              COLORREF fill, COLORREF border, int hatch)
{
    if (!dc || !out || cellWidth <= 0 || cellHeight <= 0)
        return FALSE;
    // The bitmap is made compatible with the caller's DC, not with a fresh memory DC, whose
    // default bitmap is monochrome and would give a monochrome swatch.
    const HDC reference = dc->GetSafeHdc();
    GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(reference, cellWidth, cellHeight));
    if (!bitmap.Get())
        return FALSE;
    {
        const MemoryDC memory(reference, bitmap.Get());
        if (!memory.Ready())
            return FALSE;
        RECT r = {0, 0, width, height};
        // A swatch of another size is centred on a cell painted in the menu's background. A 10 x 9
        // swatch in a 16 x 15 cell moves by (16-10)/2 = 3 and (15-9)/2 = 3, so it covers 3,3 to
        // 13,12.
        if (width != cellWidth || height != cellHeight) {
            const RECT cell = {0, 0, cellWidth, cellHeight};
            const GdiObject<HBRUSH> face(CreateSolidBrush(GetSysColor(IsXPLook() ? COLOR_3DFACE : COLOR_MENU)));
            ::FillRect(memory, &cell, face.Get());
            OffsetRect(&r, (cellWidth - width) / 2, (cellHeight - height) / 2);
        }
        const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, border));
        const GdiObject<HBRUSH> brush(hatch == -1 ? CreateSolidBrush(fill) : CreateHatchBrush(hatch, fill));
        // Declared after the pen and brush, so these are taken out of the DC before they are
        // deleted.
        const SelectedObject penIn(memory, pen.Get()), brushIn(memory, brush.Get());
        Rectangle(memory, r.left, r.top, r.right, r.bottom);
    }
    // The inner block has ended, so the memory DC has let go of the bitmap before out becomes its
    // owner.
    return out->Attach(bitmap.Release());
}

BOOL MzMenu::SetItemImage(LPCWSTR text, UINT command, COLORREF fill, COLORREF border, int hatch, int width, int height)
{
    const HWND window = MainOrDesktop();
    HDC screen = GetDC(window);
    CBitmap swatch;
    const BOOL made = MakeSwatchBitmap(CDC::FromHandle(screen), &swatch, width > 0 ? width : imageWidth,
                                       height > 0 ? height : imageHeight, imageWidth, imageHeight, fill, border, hatch);
    // The DC must be released to the same window it came from, which is why the window is kept
    // rather than asked for again.
    ReleaseDC(window, screen);
    return SetItemImage(text, command, made ? &swatch : nullptr);
}

BOOL MzMenu::SetItemImage(LPCSTR text, UINT command, int bitmapId)
{
    const std::wstring wide = Wide(text);
    // Null must stay null, because it means "keep the item's text". Passing the converted string
    // instead would blank the text.
    return SetItemImage(text ? wide.c_str() : nullptr, command, bitmapId);
}

BOOL MzMenu::SetItemImage(LPCSTR text, UINT command, CImageList* list, int index)
{
    const std::wstring wide = Wide(text);
    return SetItemImage(text ? wide.c_str() : nullptr, command, list, index);
}

BOOL MzMenu::SetItemImage(LPCSTR text, UINT command, CBitmap* bitmap)
{
    const std::wstring wide = Wide(text);
    return SetItemImage(text ? wide.c_str() : nullptr, command, bitmap);
}

void MzMenu::GiveOwnImages(MzMenuItem* record, int bitmapId) const
{
    // Callers set imageBitmap and imageIndex before this call. On failure both go back to -1 here,
    // so the record never refers to a list that is gone; setting them afterwards would undo that.
    delete record->ownImages;
    record->ownImages = new CImageList;
    if (!record->ownImages->Create(imageWidth, imageHeight, 0xFF, 1, 1) ||
        !AddBitmapImages(record->ownImages, bitmapId)) {
        delete record->ownImages;
        record->ownImages = nullptr;
        record->imageBitmap = record->imageIndex = -1;
    }
}

BOOL MzMenu::SetItemImageByText(LPCWSTR newText, LPCWSTR oldText, int bitmapId)
{
    MzMenuItem* record = FindItemByText(oldText);
    if (!record)
        return FALSE;
    if (newText)
        record->text = newText;
    // A negative id takes the own image away by clearing both references. Success means that the
    // item was found: the result is TRUE even if the bitmap could not be loaded.
    record->imageIndex = -1;
    record->imageBitmap = bitmapId;
    if (bitmapId >= 0) {
        record->imageIndex = 0;
        GiveOwnImages(record, bitmapId);
    }
    return TRUE;
}

BOOL MzMenu::SetItemImageByText(LPCSTR newText, LPCSTR oldText, int bitmapId)
{
    const std::wstring wide = Wide(newText);
    return SetItemImageByText(newText ? wide.c_str() : nullptr, Wide(oldText).c_str(), bitmapId);
}

// Removing ---------------------------------------------------------------------------------

BOOL MzMenu::RemoveOrDelete(UINT position, UINT flags, BOOL deleting)
{
    // A command is looked up through all sub-menus and removed in the menu that holds it, so that
    // menu's records change too. One that no MzMenu holds is left to Windows alone.
    if (!(flags & MF_BYPOSITION)) {
        int at = -1;
        MzMenu* holder = FindCommand(position, &at);
        if (!holder)
            return deleting ? ::DeleteMenu(m_hMenu, position, flags) : ::RemoveMenu(m_hMenu, position, flags);
        return holder->RemoveOrDelete(UINT(at), flags | MF_BYPOSITION, deleting);
    }
    // Read before anything is removed, as the state decides how the record is found. For a popup,
    // the bits above the low byte are its item count, not flags.
    const UINT state = ::GetMenuState(m_hMenu, position, MF_BYPOSITION);
    auto drop = [this](size_t at) {
        delete items[at];
        items.erase(items.begin() + std::ptrdiff_t(at));
    };
    auto dropCommand = [&](UINT_PTR command) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->command == command) {
                drop(i);
                return;
            }
    };
    // The MF_POPUP test is needed because a popup with 8 items has 8 << 8 = 0x800 in its state,
    // which is also MF_SEPARATOR. Separators all have command 0, so their record is found by
    // position instead of by command.
    if (state != UINT(-1) && (state & MF_SEPARATOR) && !(state & MF_POPUP)) {
        if (position < items.size() && (!deleting || items[position]->text.empty()))
            drop(position);
    } else if (state != UINT(-1) && (state & MF_POPUP)) {
        HMENU sub = ::GetSubMenu(m_hMenu, int(position));
        // The sub-menu is emptied from its last item down, so the positions still to be visited do
        // not shift. That also happens to a child the caller made, but only a child made by this
        // menu is deleted, and only after its record has been dropped.
        ForgetPopup(sub);
        auto* child = dynamic_cast<MzMenu*>(CMenu::FromHandlePermanent(sub));
        if (child)
            for (int i = child->GetMenuItemCount() - 1; i >= 0; --i)
                child->RemoveOrDelete(UINT(i), MF_BYPOSITION, deleting);
        dropCommand(UINT_PTR(sub));
        delete MadeSubMenu(sub);
    } else if (state != UINT(-1)) {
        dropCommand(::GetMenuItemID(m_hMenu, int(position)));
    }
    return deleting ? ::DeleteMenu(m_hMenu, position, flags) : ::RemoveMenu(m_hMenu, position, flags);
}

BOOL MzMenu::RemoveMenu(UINT position, UINT flags) { return RemoveOrDelete(position, flags, FALSE); }

BOOL MzMenu::DeleteMenu(UINT position, UINT flags) { return RemoveOrDelete(position, flags, TRUE); }

int MzMenu::RemoveOrDeleteByText(LPCWSTR text, int neighbours, BOOL deleting)
{
    const int p = GetItemPosition(text);
    if (p == -1)
        return -1;
    RemoveOrDelete(UINT(p), MF_BYPOSITION, deleting);
    // Each round removes position p-1. With the text at 4, a value of 1 or 2 also removes item 3.
    // A value of 3 removes 3 and then 3 again, which by then is the item first found at 5. Nothing
    // extra goes when the text is at 0.
    const int times = neighbours == 1 || neighbours == 2 ? 1 : neighbours == 3 ? 2 : 0;
    for (int i = 0; i < times && p > 0; ++i) RemoveOrDelete(UINT(p - 1), MF_BYPOSITION, deleting);
    return p;
}

int MzMenu::RemoveMenuByText(LPCWSTR text, int neighbours) { return RemoveOrDeleteByText(text, neighbours, FALSE); }
int MzMenu::DeleteMenuByText(LPCWSTR text, int neighbours) { return RemoveOrDeleteByText(text, neighbours, TRUE); }
int MzMenu::RemoveMenuByText(LPCSTR text, int neighbours) { return RemoveMenuByText(Wide(text).c_str(), neighbours); }
int MzMenu::DeleteMenuByText(LPCSTR text, int neighbours) { return DeleteMenuByText(Wide(text).c_str(), neighbours); }

// Texts ------------------------------------------------------------------------------------

BOOL MzMenu::GetItemText(UINT position, std::wstring& out, UINT flags)
{
    // The text comes from the record because Windows keeps no string for an owner-drawn item. When
    // the result is FALSE, out is left as it was.
    if (flags & MF_BYPOSITION) {
        if (position >= items.size())
            return FALSE;
        out = items[position]->text;
        return TRUE;
    }
    int at = -1;
    MzMenu* holder = FindCommand(position, &at);
    return holder ? holder->GetItemText(UINT(at), out, MF_BYPOSITION) : FALSE;
}

BOOL MzMenu::SetItemText(UINT position, LPCWSTR text, UINT flags)
{
    if (flags & MF_BYPOSITION) {
        if (position >= items.size())
            return FALSE;
        items[position]->text = text ? text : L"";
        return TRUE;
    }
    int at = -1;
    MzMenu* holder = FindCommand(position, &at);
    return holder ? holder->SetItemText(UINT(at), text, MF_BYPOSITION) : FALSE;
}

BOOL MzMenu::SetItemText(UINT position, LPCSTR text, UINT flags)
{
    return SetItemText(position, Wide(text).c_str(), flags);
}

// The whole text has to match, including the ampersand and anything after a tab. With duplicates
// the first one wins. The result is an index into items.
int MzMenu::GetItemPosition(LPCWSTR text) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->text == (text ? text : L""))
            return int(i);
    return -1;
}

int MzMenu::GetItemPosition(LPCSTR text) const { return GetItemPosition(Wide(text).c_str()); }

std::wstring MzMenu::MenuString(int position) const
{
    // The first call returns the length without the NUL, hence the extra character below.
    // Owner-drawn items have no string and give an empty result, which Resync and GetBarOffset use
    // to tell them from plain ones.
    const int length = ::GetMenuStringW(m_hMenu, UINT(position), nullptr, 0, MF_BYPOSITION);
    if (length <= 0)
        return std::wstring();
    std::wstring text(size_t(length) + 1, L'\0');
    ::GetMenuStringW(m_hMenu, UINT(position), text.data(), length + 1, MF_BYPOSITION);
    text.resize(std::wcslen(text.c_str()));
    return text;
}

// Searches ---------------------------------------------------------------------------------

namespace {

MzMenu* ChildAt(HMENU menu, int position)
{
    HMENU sub = ::GetSubMenu(menu, position);
    // Null also covers a sub-menu that has no MzMenu object, so the searches pass over plain
    // menus.
    return sub ? dynamic_cast<MzMenu*>(CMenu::FromHandlePermanent(sub)) : nullptr;
}

bool Visited(const std::vector<MzMenu*>& menus, const std::vector<int>& positions, MzMenu* menu, int position)
{
    // A place is a menu and a position together, since the same position number occurs in every
    // menu.
    for (size_t i = 0; i < menus.size() && i < positions.size(); ++i)
        if (menus[i] == menu && positions[i] == position)
            return true;
    return false;
}

MzMenu* FindIn(MzMenu* menu, UINT command, int* position, const std::vector<MzMenu*>* menus,
               const std::vector<int>* positions)
{
    const int count = menu->GetMenuItemCount();
    for (int p = 0; p < count; ++p) {
        // Depth first, in menu order: a sub-menu is searched where it stands, before the items
        // after it. The popup entry itself is not compared with the command.
        if (::GetSubMenu(*menu, p)) {
            if (MzMenu* child = ChildAt(*menu, p))
                if (MzMenu* found = FindIn(child, command, position, menus, positions))
                    return found;
            continue;
        }
        if (menu->GetMenuItemID(p) == command && !(menus && Visited(*menus, *positions, menu, p))) {
            *position = p;
            return menu;
        }
    }
    return nullptr;
}

}  // namespace

MzMenu* MzMenu::FindCommand(UINT command, int* position)
{
    int at = -1;
    MzMenu* found = FindIn(this, command, &at, nullptr, nullptr);
    // The caller's position is set in both cases, to -1 when nothing is found, so no stale index
    // survives.
    if (position)
        *position = found ? at : -1;
    return found;
}

MzMenu* MzMenu::FindNextCommand(UINT command, int* position, std::vector<MzMenu*>& menus, std::vector<int>& positions)
{
    int at = -1;
    MzMenu* found = FindIn(this, command, &at, &menus, &positions);
    if (position)
        *position = found ? at : -1;
    return found;
}

MzMenuItem* MzMenu::FindItemByCommand(UINT command)
{
    // This menu's records are tried first, which also finds records that have no Windows item,
    // such as those made by SetItemImage for an absent command.
    for (MzMenuItem* record : items)
        if (record->command == command)
            return record;
    int at = -1;
    MzMenu* holder = FindCommand(command, &at);
    // If the command is in this very menu but has no record, searching it again would recurse
    // without end, hence the test against this.
    return holder && holder != this ? holder->FindItemByCommand(command) : nullptr;
}

MzMenuItem* MzMenu::FindItemByText(LPCWSTR text)
{
    const std::wstring wanted = text ? text : L"";
    const int count = GetMenuItemCount();
    for (int p = 0; p < count; ++p) {
        // Sub-menus standing before the first plain item are searched before this menu's own
        // records, which matters when the same text occurs in both.
        if (::GetSubMenu(m_hMenu, p)) {
            if (MzMenu* child = ChildAt(m_hMenu, p))
                if (MzMenuItem* found = child->FindItemByText(text))
                    return found;
            continue;
        }
        for (MzMenuItem* record : items)
            if (record->text == wanted)
                return record;
    }
    return nullptr;
}

MzMenuItem* MzMenu::FindItemByText(LPCSTR text) { return FindItemByText(Wide(text).c_str()); }

CMenu* MzMenu::GetSubMenuAt(int position) const { return CMenu::FromHandle(::GetSubMenu(m_hMenu, position)); }

CMenu* MzMenu::GetSubMenuByLabel(LPCSTR text) const
{
    const std::wstring wanted = Wide(text);
    for (int p = 0; p < GetMenuItemCount(); ++p)
        if (MenuString(p) == wanted)
            return GetSubMenuAt(p);
    return nullptr;
}

MzMenu* MzMenu::GetSubMenuByText(LPCWSTR text)
{
    MzMenuItem* record = FindItemByText(text);
    return record ? dynamic_cast<MzMenu*>(CMenu::FromHandlePermanent(HMENU(record->command))) : nullptr;
}

MzMenu* MzMenu::GetSubMenuByText(LPCSTR text) { return GetSubMenuByText(Wide(text).c_str()); }

// Resync and mnemonics ---------------------------------------------------------------------

void MzMenu::Resync()
{
    // Every record starts unclaimed. The loop below walks the Windows items, claims or makes one
    // record for each, and so rebuilds the list in menu order. Whatever is still unclaimed at the
    // end belongs to no item.
    for (MzMenuItem* record : items) record->syncMark = FALSE;
    // Each record can be claimed only once, so two separators, or two items with the same command,
    // pair up with two different records in their old order.
    auto take = [this](auto matches) -> MzMenuItem* {
        for (MzMenuItem* record : items)
            if (!record->syncMark && matches(record)) {
                record->syncMark = TRUE;
                return record;
            }
        return nullptr;
    };
    std::vector<MzMenuItem*> rebuilt;
    UINT lastCommand = 0;
    const int count = GetMenuItemCount();
    for (int p = 0; p < count; ++p) {
        const UINT state = ::GetMenuState(m_hMenu, UINT(p), MF_BYPOSITION);
        const std::wstring label = MenuString(p);
        MzMenuItem* record = nullptr;
        // Popups are sorted out before the separator test, because the item count in a popup's
        // state can look like MF_SEPARATOR.
        if (HMENU sub = ::GetSubMenu(m_hMenu, p)) {
            record = take([sub](MzMenuItem* r) { return r->command == UINT_PTR(sub); });
            if (record) {
                // A label from Windows means that the entry is a plain string, whose text is the
                // current one. An empty label comes from an owner-drawn entry, and then the
                // record's text is the only copy and must be kept.
                if (!label.empty())
                    record->text = label;
            } else {
                // Only the low byte of a popup's state holds flags; the item count above it is
                // masked off before the state is reused as flags.
                record = NewRecord(label.c_str(), (state & 0xFF & ~UINT(MF_POPUP)) | 0x510, UINT_PTR(sub));
                record->syncMark = TRUE;
                ::ModifyMenuA(m_hMenu, UINT(p), record->flags, UINT_PTR(sub), reinterpret_cast<LPCSTR>(record));
            }
        } else if (state & MF_SEPARATOR) {
            record = take([](MzMenuItem* r) { return r->command == 0; });
            if (record) {
                ::ModifyMenuA(m_hMenu, UINT(p), record->flags | MF_BYPOSITION, lastCommand,
                              reinterpret_cast<LPCSTR>(record));
            } else {
                record = NewRecord(L"", state | 0xD00, 0);
                record->syncMark = TRUE;
                ::ModifyMenuA(m_hMenu, UINT(p), record->flags, 0, reinterpret_cast<LPCSTR>(record));
            }
        } else {
            const UINT command = ::GetMenuItemID(m_hMenu, p);
            lastCommand = command;
            const UINT flags = state | 0x500;
            record = take([command](MzMenuItem* r) { return r->command == command; });
            if (record) {
                // Flags are taken from the present state, so an item checked or greyed through
                // Windows calls keeps that look when it is set again below.
                record->flags = flags;
                if (!label.empty())
                    record->text = label;
            } else {
                record = NewRecord(label.c_str(), flags, command);
                record->syncMark = TRUE;
            }
            ::ModifyMenuA(m_hMenu, UINT(p), flags, command, reinterpret_cast<LPCSTR>(record));
        }
        rebuilt.push_back(record);
    }
    // Safe to free only now, after the loop has pointed the changed items at their new records.
    for (MzMenuItem* record : items)
        if (!record->syncMark)
            delete record;
    items = rebuilt;
}

void MzMenu::Resync(MzMenu* menu)
{
    if (menu)
        menu->Resync();
}

LRESULT MzMenu::FindMnemonic(UINT character, UINT flags, CMenu* menu)
{
    auto* owner = dynamic_cast<MzMenu*>(menu);
    // Zero tells Windows that the character was not handled. Menus of another class and characters
    // not typed in a popup end here.
    if (!owner || !(flags & MF_POPUP))
        return 0;
    const std::wstring key = std::wstring(L"&") + wchar_t(std::towlower(wchar_t(character)));
    // The index found below is returned as a menu position, so records and items must agree. A
    // different count shows that items were changed behind the records' back.
    if (owner->GetMenuItemCount() != owner->GetItemCount())
        owner->Resync();
    for (int p = 0; p < owner->GetItemCount(); ++p) {
        std::wstring text = owner->items[size_t(p)]->text;
        std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
        // Both sides are lower case, so F finds "&File" as well as "De&fault". The first match is
        // executed at once: the low word of the result is its position and the high word the
        // action.
        if (text.find(key) != std::wstring::npos)
            return MAKELRESULT(p, MNC_EXECUTE);
    }
    return 0;
}

// Image lists ------------------------------------------------------------------------------

HBITMAP MzMenu::LoadSixteenColourBitmap(int bitmapId)
{
    const LPCSTR name = MAKEINTRESOURCEA(bitmapId);
    HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
    HRSRC resource = FindResourceA(module, name, RT_BITMAP);
    // If the usual resource search fails, the application's own module is tried as well.
    if (!resource) {
        module = AfxGetInstanceHandle();
        resource = FindResourceA(module, name, RT_BITMAP);
    }
    // Sixteen-colour bitmaps are loaded with their standard greys mapped to the current system
    // colours. Null for any other depth tells the caller to load the bitmap unchanged.
    return ColourCount(module, resource) == 16 ? AfxLoadSysColorBitmap(module, resource) : nullptr;
}

BOOL MzMenu::AddBitmapImages(CImageList* list, int bitmapId) const
{
    // The list must already have been created, because its image size decides how the bitmap is
    // divided: a 48-pixel strip in a 16-pixel list adds three images.
    if (!list || !list->GetSafeHandle())
        return FALSE;
    // In this mode the number is not a resource id but an icon handle, and it is added directly.
    if (iconHandles)
        return list->Add(reinterpret_cast<HICON>(INT_PTR(bitmapId))) >= 0;
    HBITMAP handle = LoadSixteenColourBitmap(bitmapId);
    if (!handle) {
        const LPCSTR name = MAKEINTRESOURCEA(bitmapId);
        handle = LoadBitmapA(AfxFindResourceHandle(name, RT_BITMAP), name);
    }
    if (!handle)
        return FALSE;
    CBitmap bitmap;
    // From here the CBitmap owns the handle and frees it on every return. The image list keeps its
    // own copy of the pixels.
    bitmap.Attach(handle);
    if (list->Add(&bitmap, maskColourSet ? maskColour : GetSysColor(COLOR_3DFACE)) < 0)
        return FALSE;
    if (UsesXPDrawer())
        AddFadedAndShadowForms(list);
    return TRUE;
}

void MzMenu::AddFadedAndShadowForms(CImageList* list) const
{
    // The order fixes the places: for a list with one image, 1 is the faded form and 2 the shadow.
    // The image is rendered afresh for each because the change is made in place.
    for (void (*change)(CBitmap*) : {&MzMenu::FadeBitmap, &MzMenu::ShadowBitmap}) {
        CBitmap rendered;
        RenderImage(nullptr, list, 0, &rendered);
        change(&rendered);
        if (rendered.GetSafeHandle())
            list->Add(&rendered, GetSysColor(COLOR_3DFACE));
    }
}

BOOL MzMenu::CopyImage(CImageList* source, int index, CImageList* target) const
{
    if (!source || !source->GetSafeHandle() || index < 0 || !target)
        return FALSE;
    // The copy keeps the source's image size, not this menu's. Because target is emptied before
    // the source is read, the two must be different lists.
    const CSize size = source->GetIconSize();
    target->DeleteImageList();
    if (!target->Create(size.cx, size.cy, 0xFF, 1, 1))
        return FALSE;
    HICON icon = source->ExtractIcon(index);
    if (!icon)
        return FALSE;
    target->Add(icon);
    // ExtractIcon makes a new icon that the caller owns, and the list has taken a copy, so it must
    // be destroyed here.
    DestroyIcon(icon);
    if (UsesXPDrawer())
        AddFadedAndShadowForms(target);
    return TRUE;
}

BOOL MzMenu::SetCheckImages(int normalId, int selectedId)
{
    if (normalId <= 0 || selectedId <= 0)
        return FALSE;
    checkBitmap = normalId;
    selectedCheckBitmap = selectedId;
    // A shared list belongs to another menu, so a new one is made instead of altering it; from
    // then on this menu owns its list.
    if (!checkImages || checkImagesShared)
        checkImages = new CImageList;
    checkImagesShared = FALSE;
    checkImages->DeleteImageList();
    BOOL made = checkImages->Create(imageWidth, imageHeight, ILC_MASK, 2, 1);
    // The order gives the normal image index 0 and the selected one index 1. The first failure
    // ends the loop, and the half-filled list is then deleted.
    for (int id : {normalId, selectedId}) {
        if (!made)
            break;
        HBITMAP handle = LoadSixteenColourBitmap(id);
        if (!handle)
            handle = LoadBitmapA(AfxFindResourceHandle(MAKEINTRESOURCEA(id), RT_BITMAP), MAKEINTRESOURCEA(id));
        CBitmap bitmap;
        made = handle && bitmap.Attach(handle) &&
               checkImages->Add(&bitmap, maskColourSet ? maskColour : GetSysColor(COLOR_3DFACE)) >= 0;
    }
    if (!made) {
        delete checkImages;
        checkImages = nullptr;
    }
    return made;
}

// Toolbars ---------------------------------------------------------------------------------

BOOL MzMenu::GetToolbarImageIndex(UINT command, UINT toolbarId, int* index)
{
    CToolBar bar;
    // A real toolbar is created just to read the button layout from the resource; it goes away
    // with bar on return.
    if (!bar.Create(CWnd::FromHandle(MainOrDesktop())) || !bar.LoadToolBar(toolbarId))
        return FALSE;
    const int at = bar.CommandToIndex(command);
    if (at < 0)
        return FALSE;
    UINT id = 0, style = 0;
    int image = 0;
    bar.GetButtonInfo(at, id, style, image);
    // For image 0 index is not written although the result is TRUE, so the caller should set it to
    // 0 beforehand, as SetClassImageOf does.
    if (image > 0 && index)
        *index = image;
    return TRUE;
}

BOOL MzMenu::LoadToolbarImages(UINT toolbarId)
{
    CODMenuToolBar bar;
    if (!bar.Create(CWnd::FromHandle(MainOrDesktop())) || !bar.LoadToolBar(MAKEINTRESOURCEA(toolbarId)))
        return FALSE;
    // The image size only grows, so after several toolbars it fits the largest. It has to be set
    // before the temporary list is created with it.
    imageWidth = std::max(imageWidth, bar.imageWidth);
    imageHeight = std::max(imageHeight, bar.imageHeight);
    CImageList temporary;
    if (!temporary.Create(imageWidth, imageHeight, 0xFF, 1, 1) || !AddBitmapImages(&temporary, int(toolbarId)))
        return FALSE;
    for (int i = 0; i < bar.GetCount(); ++i) {
        UINT id = 0, style = 0;
        int image = 0;
        bar.GetButtonInfo(i, id, style, image);
        // Id 0 belongs to toolbar separators. The lookup by command covers sub-menus too, and
        // commands this menu lacks are passed over.
        if (id == 0 || ::GetMenuState(m_hMenu, id, MF_BYCOMMAND) == UINT(-1))
            continue;
        // The cast picks the wide overload, and null keeps the item's text. A button reporting
        // image 0 uses its position on the bar instead.
        SetItemImage(static_cast<LPCWSTR>(nullptr), id, &temporary, image > 0 ? image : i);
    }
    return TRUE;
}

BOOL MzMenu::LoadToolbarImages(const UINT* ids, int count)
{
    BOOL all = TRUE;
    // The call stands before "&& all" so that the remaining toolbars are still loaded after one
    // fails. With no ids the result is TRUE.
    for (int i = 0; ids && i < count; ++i) all = LoadToolbarImages(ids[i]) && all;
    return all;
}

BOOL MzMenu::AddToolbarImages(CToolBar* toolbar, int bitmapId)
{
    if (!toolbar)
        return FALSE;
    for (int i = 0; i < toolbar->GetCount(); ++i) {
        UINT id = 0, style = 0;
        int image = 0;
        toolbar->GetButtonInfo(i, id, style, image);
        if (id == 0 || ::GetMenuState(m_hMenu, id, MF_BYCOMMAND) == UINT(-1))
            continue;
        int at = -1;
        MzMenu* holder = FindCommand(id, &at);
        MzMenuItem* record = holder ? holder->GetItem(at) : nullptr;
        if (!record) {
            record = NewRecord(L"", MF_OWNERDRAW, id);
            items.push_back(record);
        }
        // Each record gets the whole strip in its own list, and imageIndex picks the button's
        // image from it. These fields come before GiveOwnImages, which resets them if loading
        // fails.
        record->imageBitmap = bitmapId;
        record->command = id;
        record->flags = MF_OWNERDRAW;
        record->imageIndex = image;
        GiveOwnImages(record, bitmapId);
        ::ModifyMenuA(m_hMenu, id, record->flags, id, reinterpret_cast<LPCSTR>(record));
    }
    return TRUE;
}

// Bar functions ----------------------------------------------------------------------------

int MzMenu::GetBarOffset() const
{
    if (!loadedBar)
        return 0;
    // The first labelled entry that matches a record gives the difference. If a system menu
    // without a label stands at 0 and "&File" at 1 has record 0, the offset is 1. The result is -1
    // when nothing matches or the record lies further on than the entry.
    for (int p = 0; p < GetMenuItemCount(); ++p) {
        const std::wstring label = MenuString(p);
        if (label.empty())
            continue;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->text == label)
                return p >= int(i) ? p - int(i) : -1;
    }
    return -1;
}

void MzMenu::RestoreBarPopups()
{
    // Without a known offset, records and entries cannot be paired, and a wrong pairing would put
    // labels on the wrong popups, so nothing is changed.
    const int start = GetBarOffset();
    if (start < 0)
        return;
    for (int p = start; p < GetMenuItemCount(); ++p) {
        MzMenuItem* record = GetItem(p - start);
        HMENU sub = ::GetSubMenu(m_hMenu, p);
        if (!record || !sub)
            continue;
        ::ModifyMenuA(m_hMenu, UINT(p), MF_POPUP | MF_BYPOSITION, UINT_PTR(sub), Ansi(record->text).c_str());
        record->flags = MF_POPUP | MF_BYPOSITION;
    }
}

void MzMenu::PadAccelerators()
{
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    const GdiObject<HFONT> font(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)
                                    ? CreateFontIndirectA(&metrics.lfMenuFont)
                                    : nullptr);
    // Widths depend on the font, so the labels are measured in the system's menu font, not in the
    // DC's default one.
    const ClientDC dc(MainOrDesktop());
    const SelectedObject fontIn(dc, font.Get());
    auto extent = [&dc](const std::wstring& s) {
        SIZE size = {0, 0};
        GetTextExtentPoint32W(dc, s.c_str(), int(s.size()), &size);
        return int(size.cx);
    };
    auto labelOf = [](const std::wstring& t) { return t.substr(0, std::min(t.find(L'\t'), t.size())); };
    int widest = 0;
    // The added space leaves a gap between the longest label and its accelerator. Labels without a
    // tab count towards the width too, but are not padded themselves.
    for (const MzMenuItem* record : items) widest = std::max(widest, extent(labelOf(record->text) + L" "));
    for (MzMenuItem* record : items) {
        const size_t tab = record->text.find(L'\t');
        if (tab == std::wstring::npos)
            continue;
        std::wstring label = record->text.substr(0, tab);
        // Bounded: a font whose space has no width would never reach the widest label.
        for (int i = 0; i < 512 && extent(label) < widest; ++i) label += L' ';
        // The padding goes in before the tab, so the accelerator part is unchanged and a later
        // search for the tab still splits the text correctly.
        record->text = label + record->text.substr(tab);
    }
}

// CODMenuToolBar ---------------------------------------------------------------------------

BOOL CODMenuToolBar::LoadToolBar(LPCSTR name)
{
    const BOOL loaded = CToolBar::LoadToolBar(name);
    // The size is known only after the base class has read the resource. LoadToolbarImages uses it
    // to enlarge the menu's images.
    imageWidth = GetImageSize().cx;
    imageHeight = GetImageSize().cy;
    return loaded;
}

BOOL CODMenuToolBar::LoadBitmap(LPCSTR name) { return CToolBar::LoadBitmap(name); }
