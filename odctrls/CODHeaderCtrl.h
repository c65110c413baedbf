// CODHeaderCtrl: the list control's column header, a system header whose painting (image,
// text, bitmap and sort arrow per alignment over a skinned header image), column drags with a
// floating item (CODFHDragWnd) and a drop marker (CODFHDropWnd), divider drags clipped to the
// column's width range and column-width rules (minimum, maximum, fixed width, size to content,
// fit to the parent) are its own. Skin section "ODHeaderCtrl". User-interface thread only.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <vector>

#include "CString.h"
#include "Controls.h"
#include "GdiObjects.h"

class CKOMemBitmap;
class CODFHDragWnd;
class CODFHDropWnd;

// A header item's own rules, kept in item order.
struct ODHeaderItemEx {
    UINT flags = 0;    // CODHeaderCtrl::kSizeToContent ...; bits 16 to 23 belong to the list control
    int minWidth = 0;  // 0 none
    int maxWidth = 0;  // 0 or less none
    CString text;      // the item's tooltip text
    int itemData = 0;
    int ownerValue = 0;
};

class CODHeaderCtrl : public CHeaderCtrl {
    DECLARE_DYNCREATE(CODHeaderCtrl)
public:
    enum : UINT { kSizeToContent = 0x01, kSortArrowRoom = 0x02, kFixedWidth = 0x04, kNoDragOff = 0x10 };
    enum {
        kOptionMargin = 1,
        kOptionSortArrowSize,
        kOptionWidenLayout,
        kOptionDragOffCursor,
        kOptionDropTarget,
        kOptionToolTips,
        kOptionAutoFit
    };
    // Drop actions of the last drag.
    enum { kDroppedOff = -1, kDroppedOnHeader = 0, kDroppedOnTarget = 1, kNotDraggedOff = 2 };
    static constexpr UINT kPropertyCode = 0x100C;
    static constexpr int kNoLimit = 16384;
    // The id of the header's one tool in its tooltip.
    static constexpr UINT_PTR kToolId = 0x4F444843;

    CODHeaderCtrl();
    ~CODHeaderCtrl() override;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* info) const override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    virtual void DrawItemEx(CDC* dc, RECT rect, HDITEMA* item, BOOL isSortColumn, BOOL ascending);

    BOOL SetOption(int option, DWORD value);
    BOOL GetItemEx(int item, ODHeaderItemEx* out) const;
    BOOL SetItemEx(int item, const ODHeaderItemEx* record);
    BOOL SetItemExRecord(int item, const ODHeaderItemEx* record);
    UINT GetItemFlags(int item) const;
    BOOL SetItemFlags(int item, UINT flags);
    void SetItemMinMax(int item, int minimum, int maximum);
    int GetItemData(int item) const;
    void SetItemData(int item, int data);
    void SetSortArrow(int column, BOOL ascending);
    int GetSortArrow(BOOL* ascending) const;
    void ShowSortArrow(BOOL show, BOOL repaint);
    int GetDropAction() const { return dropAction; }
    BOOL IsFitting() const { return fitting; }
    void FitColumns(int fixedItem);
    int GetHeaderHeight() const;
    void SetHeaderHeight(int height) { fixedHeight = height; }
    int CalcItemWidth(HDITEMA* item, BOOL withSortArrow);
    COLORREF SetTextColor(COLORREF colour, BOOL repaint);
    void SetDividerColors(COLORREF dark, COLORREF light, BOOL repaint);
    BOOL SetHeaderImage(BOOL deleteSource, HBITMAP bitmap, int drawMode, BOOL repaint);
    BOOL LoadHeaderBitmap(UINT id, int drawMode, BOOL repaint);
    BOOL LoadHeaderImage(UINT id, int drawMode, LPCSTR typeName, int typeIndex, WORD language, BOOL repaint);
    BOOL LoadHeaderImageFile(LPCSTR path, int drawMode, BOOL repaint);
    void SetLeftShadowImage(BOOL deleteSource, HBITMAP bitmap, BOOL repaint);
    BOOL SetDropMarkerColor(COLORREF colour);
    COLORREF GetDropMarkerColor() const;

    // Painting pieces the drag window shares.
    void DrawBackground(CDC* dc, const RECT* rect);
    void DrawHeader(CDC* dc);
    int DrawSortArrow(CDC* dc, int left, int top, int right, int bottom, BOOL ascending, BOOL rightAligned);
    const LOGFONTA& GetLogFont() const { return font; }
    COLORREF GetBackgroundColor() const { return backgroundColor; }
    COLORREF GetTextColor() const { return textColor; }
    BOOL IsDoubleBuffered() const { return doubleBuffered; }
    int GetSortColumn() const { return sortColumn; }
    BOOL GetSortAscending() const { return sortAscending; }

    static void LoadSkin();
    void ApplySkin();
    static COLORREF colorText, colorDividerLight, colorDividerDark;
    static int headerImageID, leftShadowImageID;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    int OnCreate(LPCREATESTRUCTA cs);
    LRESULT OnInsertItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeleteItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetImageList(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetHotDivider(WPARAM wParam, LPARAM lParam);
    LRESULT OnLayout(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcHitTest(CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnCancelMode();
    void OnCaptureChanged(CWnd* wnd);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnSysColorChange();
    LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    BOOL ValidRecord(int item) const { return item >= 0 && item < int(records.size()); }
    BOOL OnDivider() const { return (hitTest.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) != 0; }
    void Repaint()
    {
        if (m_hWnd)
            Invalidate(TRUE);
    }
    int ReadWidth(int item) const;
    void SetWidth(int item, int width);
    int DropPositionAt(POINT client) const;
    void EndDrag();
    void EndResize();
    // WM_CANCELMODE and a lost capture: the press, a column drag or a divider drag ends.
    void EndPress();
    void Reorder(int from, int to);
    void ClipDividerDrag(CPoint point);
    void ReleaseDividerClip();
    int DrawImagePart(CDC* dc, const HDITEMA* item, int left, int right, const RECT& r, BOOL rightAligned, BOOL* drawn);
    int DrawTextPart(CDC* dc, const HDITEMA* item, RECT room, UINT align);
    int DrawBitmapPart(CDC* dc, const HDITEMA* item, int left, int right, const RECT& r, BOOL rightAligned);

    BOOL doubleBuffered = TRUE;
    int itemMargin = 6;
    int imageWidth = 0, imageHeight = 0;
    int sortArrowWidth = 8, sortArrowHeight = 8;
    BOOL widenLayout = FALSE;
    int dragOffCursorId = 0;
    HWND dropTarget = nullptr;
    RECT dropTargetRect = {0, 0, 0, 0};
    int dropAction = 0;
    int hotItem = -1;
    int hotItemOrder = -1;
    BOOL hotItemResizable = FALSE;
    HDHITTESTINFO hitTest = {};
    HDITEMA draggedItem = {};
    char draggedText[80] = "";
    ODHeaderItemEx draggedRecord;
    BOOL autoFit = FALSE;
    BOOL fitting = FALSE;
    BOOL resizing = FALSE;
    BOOL cursorClipped = FALSE;  // a divider drag clipped the pointer
    BOOL releasing = FALSE;      // inside the button release, which ends the press itself
    int dropPosition = -1;
    COLORREF dropMarkerColor = 255;
    CODFHDropWnd* dropMarker = nullptr;
    BOOL pressed = FALSE;
    BOOL dragging = FALSE;
    CODFHDragWnd* dragWnd = nullptr;
    UINT pressFlags = 0;
    POINT pressPoint = {0, 0};
    BOOL sortAscending = FALSE;
    int sortColumn = -1;
    std::vector<ODHeaderItemEx> records;
    COLORREF arrowLight = 0x598096, arrowDark = 0x00020A;
    COLORREF backgroundColor;
    COLORREF textColor;
    COLORREF dividerLight, dividerDark;
    LOGFONTA font = {};
    int fixedHeight = -1;
    std::unique_ptr<CKOMemBitmap> headerImage;
    int headerImageDrawMode = 0;
    std::unique_ptr<CKOMemBitmap> leftShadowImage;
    BOOL showSortArrow = TRUE;
};

// The floating picture of a dragged column; once made, it deletes itself when its window goes
// (an object whose window could not be made is the caller's to delete).
class CODFHDragWnd : public CWnd {
public:
    CODFHDragWnd();
    BOOL Create(int left, int top, int right, int bottom, CODHeaderCtrl* header, int itemIndex, HDITEMA* item);
    virtual void DrawContent(CDC* dc);

protected:
    void PostNcDestroy() override
    {
        if (ownsItself)
            delete this;
    }
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    CODHeaderCtrl* header = nullptr;
    int itemIndex = -1;
    HDITEMA* item = nullptr;
    BOOL ownsItself = FALSE;
};

// The double arrow that marks where a dragged column would land; once made, it deletes itself
// when its window goes (an object whose window could not be made is the caller's to delete).
class CODFHDropWnd : public CWnd {
public:
    explicit CODFHDropWnd(COLORREF colour);
    virtual BOOL Create(int headerHeight);
    void MoveTo(int x, int y);
    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return colour; }

protected:
    void PostNcDestroy() override
    {
        if (ownsItself)
            delete this;
    }
    BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    COLORREF colour;
    CBrush brush;
    int height = 0;
    BOOL ownsItself = FALSE;
};
