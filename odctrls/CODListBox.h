// CODListBox: the skinned single-column list box "ODListBox" on the scroll control: its own
// items (text, item data, an image of its image list, a selection bit), drawn in skin colours
// or by an owner-drawn subclass, single, multiple and extended selection, keys, and WM_COMMAND
// notifications to the parent (LBN_SELCHANGE, LBN_DBLCLK and the click code 1006) while
// notifyParent is set. Skin section "ODListBox". User-interface thread only.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "CODScrollCtrl.h"

class CFont;
class CImageList;
class CKOImageList;

// One item, passed in and out; a stored item's text belongs to the list.
struct ODListBoxItem {
    int height;  // used with LBS_OWNERDRAWVARIABLE only
    LPSTR text;
    DWORD_PTR itemData;  // wide enough for a pointer
    UINT state;          // kSelected
    UINT mask;           // kMaskText, kMaskImage
    int image;           // index into the list's image list, -1 none
    int imagePosition;   // 0 left of the text, 1 under the text
};

class CODListBox : public CODScrollCtrl {
    DECLARE_DYNCREATE(CODListBox)
public:
    enum : UINT { kSelected = 0x2 };
    enum : UINT { kMaskText = 0x1, kMaskImage = 0x2 };
    // Sent just before LBN_SELCHANGE on every left press on an item.
    static constexpr UINT kClickCode = 1006;
    static constexpr UINT kPropertyCode = 0x1006;

    CODListBox();
    ~CODListBox() override;

    LPCSTR GetClassName() const override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Empty here; owner-drawn subclasses measure and draw.
    virtual void MeasureItem(MEASUREITEMSTRUCT* item);
    virtual void DrawItem(DRAWITEMSTRUCT* item);

    int GetCount() const { return int(items.size()); }
    // The index where the item went, or -1 when the list cannot grow.
    int InsertItem(int index, const ODListBoxItem* item);
    int AddString(LPCSTR text, DWORD_PTR itemData = 0);
    int InsertString(int index, LPCSTR text);
    // The new count; -1 for an index outside the list.
    int DeleteString(int index);
    void ResetContent();
    BOOL GetItem(int index, ODListBoxItem* out) const;
    // An empty text for an index outside the list.
    void GetText(int index, CString& out) const;
    void SetItemText(int index, LPCSTR text);
    // 0 for an index outside the list.
    DWORD_PTR GetItemData(int index) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    int GetItemHeight(int index) const;
    void SetItemHeight(int index, int height);
    void GetItemRect(int index, RECT* out) const;
    BOOL IsItemVisible(int index, RECT* out, BOOL partly);
    int ItemFromPoint(int x, int y);
    int GetTopIndex();
    void SetTopIndex(int index);
    int GetCurSel() const;
    // Selects one item (single selection only); -1 for an index outside the list.
    int SetCurSel(int index);
    BOOL SetSel(int index, BOOL select);
    int GetSelCount() const;
    int GetSelItems(int maximum, int* out) const;
    int FindStringExact(int start, LPCSTR text) const;
    int SelectString(int start, LPCSTR text);
    // compare receives pointers to two item pointers; NULL compares the texts.
    void Sort(int (*compare)(const void*, const void*));
    void SetHorizontalExtent(int width);
    int GetHorizontalExtent() const { return horizontalExtent; }
    int SetTextIndent(int indent);
    void SetFont(CFont* font, BOOL repaint);
    void GetLogFont(LOGFONTA* out) const;
    int GetTextWidth(int index);
    void SetImageList(CImageList* list);
    CKOImageList* GetImageList() const { return imageList.get(); }
    COLORREF SetNormalBkColor(COLORREF colour, BOOL repaint);
    COLORREF SetHighlightBkColor(COLORREF colour, BOOL repaint);
    COLORREF SetNormalTextColor(COLORREF colour, BOOL repaint);
    COLORREF SetHighlightTextColor(COLORREF colour, BOOL repaint);
    COLORREF SetHotTextColor(COLORREF colour, BOOL repaint);
    COLORREF GetNormalTextColor() const { return normalText; }

    static void LoadSkin();
    void ApplySkin();
    static COLORREF colorNormalBk, colorSelBk, colorNormalText, colorSelText, colorHotText;

    // Read by the combo box: the item under the mouse or the keyboard caret, and the switch of
    // every notification.
    int hotItem = -1;
    BOOL notifyParent = TRUE;

protected:
    void OnDraw(CDC* dc) override;
    int OnCreate(LPCREATESTRUCTA cs);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

private:
    struct Stored {
        ODListBoxItem record;
        std::string text;
        bool hasText;
    };
    BOOL Valid(int index) const { return index >= 0 && index < GetCount(); }
    BOOL OwnerDrawVariable() const;
    int ItemTop(int index) const;
    int TotalHeight() const;
    int Measure(int index, DWORD_PTR itemData);
    void UpdateSizes();
    void ClearSelection();
    void Notify(UINT code);
    COLORREF SetColour(COLORREF& field, COLORREF colour, BOOL repaint);
    void DrawOwnerDrawn(CDC* dc);
    void DrawPlain(CDC* dc);
    RECT VisibleBand();

    std::vector<std::unique_ptr<Stored>> items;
    int itemHeight = 0;
    int horizontalExtent = 0;
    int anchorItem = -1;
    SIZE pageSize = {0, 0};
    SIZE lineSize = {0, 0};
    int topIndex = -1;
    int lastWidth = 0;
    std::unique_ptr<CKOImageList> imageList;
    int textIndent = 0;
    COLORREF normalBk, highlightBk, normalText, highlightText, hotText;
    LOGFONTA font = {};
};
