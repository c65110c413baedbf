// CODListColumnChooser: a drag list box offering the hidden column definitions of a
// CODListCtrl; an item dragged onto the list's header is shown at the divider under the
// pointer. CODListCtrl::SetColumnChooser links the two and makes the chooser the header's drop
// target, so that a column dragged off the header onto it can be hidden. The box must be
// owner-drawn with a fixed item height. User-interface thread only.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include "Controls.h"

class CODFHDragWnd;
class CODListCtrl;

class CODListColumnChooser : public CDragListBox {
public:
    CODListColumnChooser();
    ~CODListColumnChooser() override;

    // FALSE for NULL (the old list stays); otherwise the list is kept and the box emptied:
    // Refresh fills it.
    BOOL SetList(CODListCtrl* list);
    CODListCtrl* GetList() const { return list; }
    // One item per definition the list does not show and CanShowColumn accepts, in
    // definition order; the item data is the definition index.
    BOOL Refresh();

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    BOOL BeginDrag(CPoint point) override;
    UINT Dragging(CPoint point) override;
    void Dropped(int sourceIndex, CPoint point) override;
    void CancelDrag(CPoint point) override;
    virtual BOOL CanShowColumn(int definition);
    virtual BOOL IsColumnLocked(int definition);

    // The list lets go of the chooser (another one set, or the list going away).
    void ForgetList(const CODListCtrl* gone);
    int GetDraggedColumn() const { return draggedColumn; }
    int GetHotDivider() const { return hotDivider; }

protected:
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCTA cs);
    BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    void GrowItemHeight();
    void EndDrag();

    CODListCtrl* list = nullptr;
    int draggedColumn = -1;
    HDITEMA dragItem = {};
    char dragText[80] = "";
    CODFHDragWnd* dragWnd = nullptr;
    RECT dragRect = {};
    RECT chooserRect = {};
    RECT headerRect = {};
    int hotDivider = -1;
};
