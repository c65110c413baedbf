// MzMenu: a menu whose items are owner-drawn. Each Windows item carries an MzMenuItem record
// (wide text, image references, flags) as its item data; the menu measures and paints its items
// in a classic or an "XP" style (image bar, tinted selection, faded and shadowed images), loads
// menu resources (the top level as plain strings, the sub-menus owner-drawn), keeps the records
// in step with every edit, takes item images from bitmaps, image lists and toolbar resources,
// and finds mnemonics for WM_MENUCHAR. Images keyed by command live in one class image list
// that every menu shares. CODMenuToolBar reads toolbar resources for it.
// User-interface thread only; the class-wide state is not locked.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "CImageList.h"
#include "CMenu.h"
#include "CToolBar.h"

class CBitmap;
class CDC;

struct MzMenuItem {
    MzMenuItem() = default;
    ~MzMenuItem() { delete ownImages; }
    MzMenuItem(const MzMenuItem&) = delete;
    MzMenuItem& operator=(const MzMenuItem&) = delete;

    std::wstring text;         // a tab separates the label from a right-aligned accelerator
    int imageIndex = -1;       // in ownImages
    int classImageIndex = -1;  // in the class image list
    int imageBitmap = -1;      // >= 0: the item has an own image
    UINT flags = 0;            // the MF_ flags last handed to Windows
    UINT_PTR command = 0;      // command id, or the sub-menu's HMENU for a popup item
    BOOL syncMark = FALSE;
    CImageList* ownImages = nullptr;
};

class MzMenu : public CMenu {
    DECLARE_DYNAMIC(MzMenu)
public:
    MzMenu() = default;
    ~MzMenu() override;

    // Look ----------------------------------------------------------------------------------
    // From GetVersion's value and the version record (NULL: it could not be had).
    static int VersionClassOf(DWORD version, const OSVERSIONINFOA* info);
    static int GetVersionClass();
    // Another platform's class in place of this one's (tests of the other looks); -1 returns to
    // this platform's. Returns the class in force before.
    static int OverrideVersionClass(int versionClass);
    // Whether a theme file name ends with "Windows Classic.theme" (case-insensitive).
    static BOOL IsClassicThemeName(const char* value);
    // The current user's theme, read from the registry once per run.
    static BOOL IsClassicTheme();
    static BOOL ReadClassicTheme();
    static BOOL IsXPLook();
    static BOOL UsesEdges() { return GetVersionClass() >= 2; }
    static int GetDrawStyle();
    static BOOL UsesXPDrawer() { return GetDrawStyle() == 1; }
    static int GetSelectGrayed() { return UsesXPDrawer() ? 0 : 1; }
    // Both looks' draw style (1 the XP drawer, 0 the classic one).
    static void SetDrawStyle(int style);
    static BOOL IsKnownPopup(const MzMenu* menu);
    static BOOL IsKnownPopup(HMENU menu);

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;

    void SetImageSize(int width, int height)
    {
        imageWidth = width;
        imageHeight = height;
    }
    int GetImageWidth() const { return imageWidth; }
    int GetImageHeight() const { return imageHeight; }
    void SetMaskColour(COLORREF colour)
    {
        maskColour = colour;
        maskColourSet = TRUE;
    }
    void ClearMaskColour() { maskColourSet = FALSE; }
    void SetEmbossedDisabled() { embossedDisabled = TRUE; }
    void SetEtchedDisabled() { embossedDisabled = FALSE; }
    BOOL IsEmbossedDisabled() const { return embossedDisabled; }

    static COLORREF LightenColour(COLORREF colour, double factor);
    static COLORREF DarkenColour(COLORREF colour, double factor);
    void RenderImage(CDC* dc, CImageList* list, int index, CBitmap* out) const;
    static void FadeBitmap(CBitmap* bitmap);
    static void ShadowBitmap(CBitmap* bitmap);
    static void DrawEmbossed(HDC target, int x, int y, int cx, int cy, HBITMAP bitmap, int sx, int sy, COLORREF back);
    static void DrawEtched(CDC* target, int x, int y, int cx, int cy, CBitmap* bitmap, int sx, int sy, COLORREF back);
    void DrawCheckClassic(CDC* dc, const RECT& cell, BOOL selected, BOOL radio) const;
    void DrawCheckXP(CDC* dc, const RECT& cell, BOOL radio, COLORREF highlight) const;
    static void DrawBullet(CDC* dc, int x, int y, COLORREF colour);
    static void DrawTick(CDC* dc, int x, int y, COLORREF colour);

    // Building --------------------------------------------------------------------------------
    // FALSE when the resource is missing (the menu untouched) or cut short (what is whole stays).
    virtual BOOL LoadMenu(UINT id);
    virtual BOOL LoadMenu(LPCSTR name);
    virtual BOOL DestroyMenu();

    BOOL AppendItem(LPCWSTR text, UINT flags, UINT_PTR command, int bitmapId = -1);
    BOOL AppendItem(LPCWSTR text, UINT flags, UINT_PTR command, CImageList* list, int index);
    BOOL AppendItem(LPCSTR text, UINT flags, UINT_PTR command, int bitmapId = -1);
    BOOL AppendItem(LPCSTR text, UINT flags, UINT_PTR command, CImageList* list, int index);
    BOOL AppendMenu(UINT flags, UINT_PTR command, LPCWSTR text, int bitmapId = -1)
    {
        return AppendItem(text, flags, command, bitmapId);
    }
    BOOL AppendMenu(UINT flags, UINT_PTR command, LPCSTR text, int bitmapId = -1)
    {
        return AppendItem(text, flags, command, bitmapId);
    }
    BOOL AppendMenu(UINT flags, UINT_PTR command, LPCWSTR text, CImageList* list, int index)
    {
        return AppendItem(text, flags, command, list, index);
    }
    BOOL AppendMenu(UINT flags, UINT_PTR command, LPCSTR text, CImageList* list, int index)
    {
        return AppendItem(text, flags, command, list, index);
    }
    BOOL AppendMenu(UINT flags, UINT_PTR command, LPCWSTR text, CBitmap* bitmap);
    BOOL AppendMenu(UINT flags, UINT_PTR command, LPCSTR text, CBitmap* bitmap);
    BOOL InsertItem(UINT position, LPCWSTR text, UINT flags, UINT_PTR command, int bitmapId = -1);
    BOOL InsertItem(UINT position, LPCWSTR text, UINT flags, UINT_PTR command, CImageList* list, int index);
    BOOL InsertItem(UINT position, LPCSTR text, UINT flags, UINT_PTR command, int bitmapId = -1);
    BOOL InsertItem(UINT position, LPCSTR text, UINT flags, UINT_PTR command, CImageList* list, int index);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR command, LPCWSTR text, int bitmapId = -1)
    {
        return InsertItem(position, text, flags, command, bitmapId);
    }
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR command, LPCSTR text, int bitmapId = -1)
    {
        return InsertItem(position, text, flags, command, bitmapId);
    }
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR command, LPCWSTR text, CImageList* list, int index)
    {
        return InsertItem(position, text, flags, command, list, index);
    }
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR command, LPCSTR text, CImageList* list, int index)
    {
        return InsertItem(position, text, flags, command, list, index);
    }
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR command, LPCWSTR text, CBitmap* bitmap);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR command, LPCSTR text, CBitmap* bitmap);
    MzMenu* AppendPopup(LPCWSTR text);
    MzMenu* AppendPopup(LPCSTR text);

    BOOL SetItemImage(LPCWSTR text, UINT command, int bitmapId);
    BOOL SetItemImage(LPCWSTR text, UINT command, CImageList* list, int index);
    BOOL SetItemImage(LPCWSTR text, UINT command, CBitmap* bitmap);
    // A colour swatch: width x height (0: the image size) of fill, framed in border, solid for
    // hatch -1, else hatched with that style.
    BOOL SetItemImage(LPCWSTR text, UINT command, COLORREF fill, COLORREF border, int hatch, int width = 0,
                      int height = 0);
    BOOL SetItemImage(LPCSTR text, UINT command, int bitmapId);
    BOOL SetItemImage(LPCSTR text, UINT command, CImageList* list, int index);
    BOOL SetItemImage(LPCSTR text, UINT command, CBitmap* bitmap);
    BOOL SetItemImageByText(LPCWSTR newText, LPCWSTR oldText, int bitmapId);
    BOOL SetItemImageByText(LPCSTR newText, LPCSTR oldText, int bitmapId);

    BOOL RemoveMenu(UINT position, UINT flags);
    BOOL DeleteMenu(UINT position, UINT flags);
    int RemoveMenuByText(LPCWSTR text, int neighbours = 0);
    int DeleteMenuByText(LPCWSTR text, int neighbours = 0);
    int RemoveMenuByText(LPCSTR text, int neighbours = 0);
    int DeleteMenuByText(LPCSTR text, int neighbours = 0);
    BOOL GetItemText(UINT position, std::wstring& out, UINT flags);
    BOOL SetItemText(UINT position, LPCWSTR text, UINT flags);
    BOOL SetItemText(UINT position, LPCSTR text, UINT flags);
    int GetItemPosition(LPCWSTR text) const;
    int GetItemPosition(LPCSTR text) const;

    MzMenu* FindCommand(UINT command, int* position);
    MzMenu* FindNextCommand(UINT command, int* position, std::vector<MzMenu*>& menus, std::vector<int>& positions);
    MzMenuItem* FindItemByCommand(UINT command);
    MzMenuItem* FindItemByText(LPCWSTR text);
    MzMenuItem* FindItemByText(LPCSTR text);
    CMenu* GetSubMenuAt(int position) const;
    CMenu* GetSubMenuByLabel(LPCSTR text) const;
    MzMenu* GetSubMenuByText(LPCWSTR text);
    MzMenu* GetSubMenuByText(LPCSTR text);

    void Resync();
    static void Resync(MzMenu* menu);
    static LRESULT FindMnemonic(UINT character, UINT flags, CMenu* menu);

    // Images ------------------------------------------------------------------------------------
    BOOL SetCheckImages(int normalId, int selectedId);
    BOOL LoadToolbarImages(UINT toolbarId);
    BOOL LoadToolbarImages(const UINT* ids, int count);
    BOOL AddToolbarImages(CToolBar* toolbar, int bitmapId);
    static BOOL GetToolbarImageIndex(UINT command, UINT toolbarId, int* index);
    BOOL AddBitmapImages(CImageList* list, int bitmapId) const;
    BOOL CopyImage(CImageList* source, int index, CImageList* target) const;
    int AddClassImage(CImageList* list, int index, UINT_PTR command) const;
    static int FindClassImage(UINT_PTR command);
    static BOOL HasClassImageTriple(int index);
    static CImageList* ClassImages();
    static HBITMAP LoadSixteenColourBitmap(int bitmapId);
    // A cell-sized bitmap for dc with a width x height swatch centred in it (on the menu face).
    static BOOL MakeSwatchBitmap(CDC* dc, CBitmap* out, int width, int height, int cellWidth, int cellHeight,
                                 COLORREF fill, COLORREF border, int hatch);

    // Bar functions -----------------------------------------------------------------------------
    int GetBarOffset() const;
    void RestoreBarPopups();
    void PadAccelerators();

    int GetItemCount() const { return int(items.size()); }
    MzMenuItem* GetItem(int index) const
    {
        return index >= 0 && index < GetItemCount() ? items[size_t(index)] : nullptr;
    }
    BOOL IsLoadedBar() const { return loadedBar; }

private:
    struct ItemLook;
    ItemLook Analyse(const DRAWITEMSTRUCT& item) const;
    void DrawItemClassic(LPDRAWITEMSTRUCT item);
    void DrawItemXP(LPDRAWITEMSTRUCT item);
    void DrawImageAt(CDC* dc, CImageList* list, int index, POINT at) const;
    void DrawDisabledImage(CDC* dc, CImageList* list, int index, POINT at, COLORREF back);
    // A new menu sharing this one's check images, to be made a sub-menu (madeBy says whose).
    MzMenu* NewSharingChild() const;
    // The sub-menu object of the handle when this menu made it (NewSharingChild), else null.
    MzMenu* MadeSubMenu(HMENU sub) const;
    MzMenuItem* NewRecord(LPCWSTR text, UINT flags, UINT_PTR command) const;
    void SetClassImageOf(MzMenuItem* record, int bitmapId, UINT_PTR command) const;
    void RegisterPopup(HMENU sub, int at);
    void ForgetPopup(HMENU sub);
    static void UnregisterPopup(HMENU sub);
    // A new own image list of the bitmap; without it the record has no own image.
    void GiveOwnImages(MzMenuItem* record, int bitmapId) const;
    // Image 0 of the list, rendered and faded, then rendered and shadowed, added behind it.
    void AddFadedAndShadowForms(CImageList* list) const;
    BOOL WithTemporaryList(CBitmap* bitmap, CImageList* list) const;
    BOOL ReadTemplate(const BYTE* data, DWORD size);
    BOOL RemoveOrDelete(UINT position, UINT flags, BOOL deleting);
    int RemoveOrDeleteByText(LPCWSTR text, int neighbours, BOOL deleting);
    std::wstring MenuString(int position) const;

    std::vector<MzMenuItem*> items;
    std::vector<HMENU> subMenus;
    int imageWidth = 16, imageHeight = 15;
    COLORREF maskColour = 0xC0C0C0;
    BOOL maskColourSet = FALSE;
    BOOL embossedDisabled = FALSE;
    CImageList* checkImages = nullptr;
    BOOL checkImagesShared = FALSE;
    int selectedCheckBitmap = -1, checkBitmap = -1;
    BOOL iconHandles = FALSE;
    BOOL loadedBar = FALSE;
    // The menu that made this one as its sub-menu (LoadMenu, AppendPopup) and so deletes it
    // when it is emptied or the popup removed; a menu the caller appends by its handle stays
    // the caller's to delete.
    const MzMenu* madeBy = nullptr;
};

// A toolbar loader that remembers the button image size of the resource it read.
class CODMenuToolBar : public CToolBar {
public:
    BOOL LoadToolBar(LPCSTR name);
    BOOL LoadBitmap(LPCSTR name);
    int imageWidth = 0, imageHeight = 0;
};
