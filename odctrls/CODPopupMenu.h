// CODPopupMenu: the library's own popup menu: a skinned top-level window that draws its items
// itself, in one or more side-by-side columns, with up to three images per item, bands along
// its edges and sub-menus that are further CODPopupMenu windows. TrackPopup sizes, places,
// shows and focuses it and returns at once; the chosen item reaches the owner as a posted
// WM_COMMAND (id, 0), and choosing or dismissing destroys the top-level menu's window, which
// takes its sub-menus, items and images with it. Skin section "ODMenu". User-interface
// thread only; every animation runs on the menu window's timers (ids below).
#pragma once
#include <windows.h>

#include <vector>

#include "CODBorder.h"
#include "CODImage.h"
#include "CODMenuItemStyle.h"
#include "CODMenuStateLayers.h"
#include "CODTooltip.h"
#include "CString.h"
#include "CWnd.h"

class CMenu;
class CKOImageList;

// The class-wide "ODMenu" values: the eight border image specifications in the order of
// CODBorder's pieces, and the ten colours.
struct CODPopupMenuSkin {
    enum Colour {
        kTextBk,
        kImageBk,
        kSepHiLight,
        kSepShadow,
        kColumn,
        kItemBkNormal,
        kItemBkMove,
        kItemEdgeMove,
        kItemTextNormal,
        kItemTextDisable,
        kColourCount
    };
    char images[CODBorder::kPieceCount][128] = {};
    COLORREF colours[kColourCount] = {0xAFD0E1, 0xAFD0E1, 0xECFFFF, 0x3B5279, 0x0000FF,
                                      0xAFD0E1, 0x5D7D9C, 0x5D7D9C, 0xFFFFFF, GetSysColor(COLOR_GRAYTEXT)};
};

class CODPopupMenu : public CWnd, public CODBorder {
public:
    enum Band { kBandTop, kBandBottom, kBandLeft, kBandRight, kBandCount };
    // Window timers. Owned item images use 1 .. n (image i has id i + 1).
    enum : UINT {
        kBackgroundTimer = 60001,
        kBandImageTimer = 60010,    // + band
        kBandTextTimer = 60020,     // + band
        kBorderImageTimer = 60030,  // + border piece
        kOpenSubMenuTimer = 60099,
        kCloseSubMenuTimer = 60999,
    };
    // TrackPopup flags beyond TPM_CENTERALIGN, TPM_RIGHTALIGN, TPM_VCENTERALIGN, TPM_BOTTOMALIGN:
    // either keeps the menu on the work area by pushing it instead of flipping it.
    enum : UINT { kKeepOnScreen = 0x4000, kKeepOnScreenToo = 0x8000 };

    explicit CODPopupMenu(BOOL autoDelete = FALSE);
    ~CODPopupMenu() override;

    BOOL Create(CWnd* parent, int columns, BOOL topmost);
    void TrackPopup(UINT flags, int x, int y, CWnd* owner);

    // Building. Columns count from 0; bad indexes do nothing.
    int AppendItem(const CString& text, UINT id, const CString& tip, BOOL alwaysCommand, int column);
    void LoadMenu(CMenu* menu, int column);
    BOOL SetSubMenu(int index, CODPopupMenu* child, int column);
    CODPopupMenu* GetSubMenu(int index, int column) const;
    CODMenuItemStyle* GetItem(int index, int column) const;
    int GetColumnCount() const { return int(columns.size()); }
    int GetEntryCount(int column) const;
    BOOL EnableItem(int index, BOOL enabled, int column);
    BOOL CheckItem(int index, BOOL checked, int column);
    BOOL SetItemBitmap(int index, int slot, CBitmap* bitmap, int transparentMode, int cellsAcross, int rows, int frames,
                       int interval, int column);
    BOOL SetItemGIF(int index, int slot, LPCSTR file, int column);
    BOOL SetItemImageIndex(int index, int slot, WORD cell, int column);

    // Appearance; each Set returns the previous value and marks a skin colour as the program's.
    COLORREF SetTextBkColor(COLORREF c) { return SetSkinColour(CODPopupMenuSkin::kTextBk, c); }
    COLORREF SetImageBkColor(COLORREF c) { return SetSkinColour(CODPopupMenuSkin::kImageBk, c); }
    COLORREF SetSepHiLightColor(COLORREF c) { return SetSkinColour(CODPopupMenuSkin::kSepHiLight, c); }
    COLORREF SetSepShadowColor(COLORREF c) { return SetSkinColour(CODPopupMenuSkin::kSepShadow, c); }
    COLORREF SetColumnColor(COLORREF c) { return SetSkinColour(CODPopupMenuSkin::kColumn, c); }
    COLORREF GetTextBkColor() const { return colours[CODPopupMenuSkin::kTextBk]; }
    COLORREF GetImageBkColor() const { return colours[CODPopupMenuSkin::kImageBk]; }
    COLORREF GetSepHiLightColor() const { return colours[CODPopupMenuSkin::kSepHiLight]; }
    COLORREF GetSepShadowColor() const { return colours[CODPopupMenuSkin::kSepShadow]; }
    COLORREF GetColumnColor() const { return colours[CODPopupMenuSkin::kColumn]; }
    COLORREF SetItemColor(COLORREF colour, int row, int look);
    COLORREF GetItemColor(int row, int look) const;
    CKOImageList* SetImageList(CKOImageList* list);
    CKOImageList* GetImageList() const { return imageList; }
    void SetMenuFont(const LOGFONTA* font);
    void GetMenuFont(LOGFONTA* out) const;
    BOOL SetSeparatorIndent(BOOL indent);
    BOOL GetSeparatorIndent() const { return separatorIndent; }
    DWORD SetUserValue(DWORD value);
    DWORD GetUserValue() const { return userValue; }
    BOOL EnableBand(BOOL enable, int band);
    BOOL IsBandEnabled(int band) const;
    CODMenuStateLayers* GetBand(int band) { return band >= 0 && band < kBandCount ? &bands[band] : nullptr; }
    CODImage& GetBackgroundImage() { return background; }
    CString SetDefaultTipText(const CString& tip);

    virtual void CalcLayout();
    static void LoadSkin();
    virtual void ApplySkin();
    void InheritParentFont();
    static CODPopupMenuSkin classSkin;

    // Interaction.
    void OpenSubMenu(int index, int column);
    void ReturnToParent();
    void HideAll();
    BOOL IsMenuWindow(CWnd* window) const;
    void SkipSeparators(BOOL upward);
    void ChooseItemAt(int x, int y, int unused);
    void SelectByDigit(UINT key, UINT, UINT);

    // What a test or a caller may read.
    int GetHotItem() const { return hotItem; }
    int GetHotColumn() const { return hotColumn; }
    int GetColumnWidth() const { return columnWidth; }
    int GetItemHeight() const { return itemHeight; }
    int GetLeftImageColumn() const { return leftImageWidth; }
    int GetMargins() const { return leftMargin; }
    CODPopupMenu* GetParentMenu() const { return parentMenu; }
    CODTooltip& GetTooltip() { return tooltip; }

    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void PostNcDestroy() override;
    void OnPaint();
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseLeave();
    void OnKillFocus(CWnd* next);
    void OnDestroy();
    void OnLButtonUp(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()

private:
    using Column = std::vector<CODMenuItemStyle*>;
    using SubMenus = std::vector<CODPopupMenu*>;

    COLORREF SetSkinColour(int which, COLORREF colour);
    bool ValidEntry(int index, int column) const;
    bool IsEnabledItem(int index, int column) const;
    CODPopupMenu* TopLevel();
    // The client rectangle less the border widths and the enabled bands.
    RECT ItemArea() const;
    // Where entry index of a column starts, from the item area's top.
    int EntryTop(int index, int column) const;
    void InvalidateRow(int index, int column);
    int ColumnLeft(int column, const RECT& area) const;
    void Choose(CODMenuItemStyle* item);
    void SetRestingLook(CODMenuItemStyle* item);
    void SetHotLook(CODMenuItemStyle* item);
    void ResetToDefaults();
    void PlaceAndShow(UINT flags, int x, int y, int w, int h);
    // Every slot of this menu's sub-menu lists that holds sub becomes empty.
    void Unlist(CODPopupMenu* sub);
    bool Lists(const CODPopupMenu* sub) const;
    // parentMenu, kept in step with the parent's children.
    void SetParentMenu(CODPopupMenu* parent);

    int imageGap = 8, leftMargin = 2, rightMargin = 2, itemSpacing = 2, extraItemHeight = 2, separatorHeight = 5,
        columnGap = 1;
    CString defaultTip, currentTip;
    CODImage background;
    CODMenuStateLayers bands[kBandCount];
    CODTooltip tooltip;
    std::vector<Column> columns;
    std::vector<SubMenus> subMenus;
    std::vector<CODImage*> ownedImages;
    CKOImageList* imageList = nullptr;
    int leftImageWidth = 16, textWidth = 0, rightImageWidth = 16, itemHeight = 20, contentHeight = 0, columnWidth = 0;
    LOGFONTA menuFont;
    CODPopupMenu* parentMenu = nullptr;
    CWnd* owner = nullptr;
    BOOL bandEnabled[kBandCount] = {};
    COLORREF itemColours[CODMenuItemStyle::kRowCount][CODMenuItemStyle::kLookCount];
    int subMenuDelay = 500;
    BOOL separatorIndent = TRUE;
    char images[CODBorder::kPieceCount][128] = {};
    BOOL imageSet[CODBorder::kPieceCount] = {};
    COLORREF colours[CODPopupMenuSkin::kColourCount];
    BOOL colourSet[CODPopupMenuSkin::kColourCount] = {};
    BOOL autoDelete;
    int hotItem = -1, hotColumn = -1;
    BOOL topLevel = TRUE;
    BOOL cleanedUp = FALSE, destroying = FALSE;
    BOOL deleteAfterDestroy = FALSE;
    // Set while Create or the destructor destroys the window, or by a parent that deletes the
    // object next: that destruction never deletes the object, which Create goes on with and
    // the destructor or the parent is already ending.
    BOOL keepObject = FALSE;
    // The menus whose sub-menu lists hold this one; the destructor takes it out of them, so no
    // parent reads it once it is gone.
    std::vector<CODPopupMenu*> holders;
    // The menus whose parentMenu is this one, listed or not (a link past the last entry, a
    // replaced one, one without a window that no destruction resets): the destructor clears
    // their links, so that none of them walks up to this menu once it is gone.
    std::vector<CODPopupMenu*> children;
    DWORD userValue = 0;
    POINT subMenuOpen = {0, 0};
    POINT lastPointer = {-1, -1};
    int pendingCloseItem = -1, pendingCloseColumn = -1;
    BOOL tracking = FALSE;
};
