// Wrappers of the system controls: CButton, CStatic, CEdit, CComboBox, CProgressCtrl,
// CSpinButtonCtrl, CHeaderCtrl, CTabCtrl, CListBox and CDragListBox. Each is a CWnd of the control's window class;
// Create makes a child window.
#pragma once
#include "CWnd.h"

#include <commctrl.h>

// Registers the common control classes (progress, up-down, ...) once per process; dialogs
// and the wrappers call it before making windows of those classes.
void EnsureCommonControls();

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const { return int(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, WPARAM(check)); }
    UINT GetState() const { return UINT(SendMessage(BM_GETSTATE)); }
    void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, highlight); }
    UINT GetButtonStyle() const { return UINT(GetStyle() & 0xFFFF); }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
    HBITMAP SetBitmap(HBITMAP bitmap) { return HBITMAP(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap))); }
    HICON SetIcon(HICON icon) { return HICON(SendMessage(BM_SETIMAGE, IMAGE_ICON, LPARAM(icon))); }
    // Owner-drawn buttons paint here: the parent's WM_DRAWITEM is handed to the button.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    HICON SetIcon(HICON icon) { return HICON(SendMessage(STM_SETICON, WPARAM(icon))); }
    HICON GetIcon() const { return HICON(SendMessage(STM_GETICON)); }
    HBITMAP SetBitmap(HBITMAP bitmap) { return HBITMAP(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap))); }
    HBITMAP GetBitmap() const { return HBITMAP(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE) { SendMessage(EM_REPLACESEL, canUndo, LPARAM(text)); }
    void SetLimitText(UINT max) { SendMessage(EM_SETLIMITTEXT, max); }
    void LimitText(int max = 0) { SendMessage(EM_LIMITTEXT, WPARAM(max)); }
    UINT GetLimitText() const { return UINT(SendMessage(EM_GETLIMITTEXT)); }
    int GetLineCount() const { return int(SendMessage(EM_GETLINECOUNT)); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return BOOL(SendMessage(EM_SETREADONLY, readOnly)); }
    void SetPasswordChar(char ch) { SendMessage(EM_SETPASSWORDCHAR, WPARAM(BYTE(ch))); }
};

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(LPCSTR text) { return int(SendMessage(CB_ADDSTRING, 0, LPARAM(text))); }
    int GetCount() const { return int(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return int(SendMessage(CB_GETCURSEL)); }
    int SetCurSel(int index) { return int(SendMessage(CB_SETCURSEL, WPARAM(index))); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetLBText(int index, CString& out) const;
    void GetDroppedControlRect(RECT* out) const { SendMessage(CB_GETDROPPEDCONTROLRECT, 0, LPARAM(out)); }
};

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
    void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, WPARAM(lower), LPARAM(upper)); }
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos) { return int(SendMessage(PBM_SETPOS, WPARAM(pos))); }
    int GetPos() const { return int(SendMessage(PBM_GETPOS)); }
    int OffsetPos(int delta) { return int(SendMessage(PBM_DELTAPOS, WPARAM(delta))); }
    int SetStep(int step) { return int(SendMessage(PBM_SETSTEP, WPARAM(step))); }
    int StepIt() { return int(SendMessage(PBM_STEPIT)); }
};

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(short lower, short upper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(upper, lower)); }
    void SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, WPARAM(lower), LPARAM(upper)); }
    void GetRange32(int& lower, int& upper) const { SendMessage(UDM_GETRANGE32, WPARAM(&lower), LPARAM(&upper)); }
    int SetPos(int pos) { return int(SendMessage(UDM_SETPOS32, 0, LPARAM(pos))); }
    int GetPos() const { return int(SendMessage(UDM_GETPOS32)); }
    CWnd* SetBuddy(CWnd* buddy)
    {
        return FromHandle(HWND(SendMessage(UDM_SETBUDDY, WPARAM(buddy ? buddy->m_hWnd : nullptr))));
    }
    CWnd* GetBuddy() const { return FromHandle(HWND(SendMessage(UDM_GETBUDDY))); }
    int SetBase(int base) { return int(SendMessage(UDM_SETBASE, WPARAM(base))); }
};

class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetItemCount() const { return int(SendMessage(HDM_GETITEMCOUNT)); }
    int InsertItem(int index, HDITEMA* item) { return int(SendMessage(HDM_INSERTITEMA, WPARAM(index), LPARAM(item))); }
    BOOL DeleteItem(int index) { return BOOL(SendMessage(HDM_DELETEITEM, WPARAM(index))); }
    BOOL GetItem(int index, HDITEMA* item) const
    {
        return BOOL(SendMessage(HDM_GETITEMA, WPARAM(index), LPARAM(item)));
    }
    BOOL SetItem(int index, HDITEMA* item) { return BOOL(SendMessage(HDM_SETITEMA, WPARAM(index), LPARAM(item))); }
    BOOL GetItemRect(int index, RECT* out) const
    {
        return BOOL(SendMessage(HDM_GETITEMRECT, WPARAM(index), LPARAM(out)));
    }
    int OrderToIndex(int order) const { return int(SendMessage(HDM_ORDERTOINDEX, WPARAM(order))); }
    BOOL GetOrderArray(int* out, int count) const
    {
        return BOOL(SendMessage(HDM_GETORDERARRAY, WPARAM(count), LPARAM(out)));
    }
    BOOL SetOrderArray(int count, const int* order)
    {
        return BOOL(SendMessage(HDM_SETORDERARRAY, WPARAM(count), LPARAM(order)));
    }
    HIMAGELIST SetImageList(HIMAGELIST list) { return HIMAGELIST(SendMessage(HDM_SETIMAGELIST, 0, LPARAM(list))); }
    HIMAGELIST GetImageList() const { return HIMAGELIST(SendMessage(HDM_GETIMAGELIST)); }
    int HitTest(HDHITTESTINFO* info) const { return int(SendMessage(HDM_HITTEST, 0, LPARAM(info))); }
    // Items of the HDF_OWNERDRAW format paint here: the parent's WM_DRAWITEM is handed on.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetItemCount() const { return int(SendMessage(TCM_GETITEMCOUNT)); }
    int InsertItem(int index, LPCSTR text);
    int GetCurSel() const { return int(SendMessage(TCM_GETCURSEL)); }
    int SetCurSel(int index) { return int(SendMessage(TCM_SETCURSEL, WPARAM(index))); }
    BOOL GetItemRect(int index, RECT* out) const
    {
        return BOOL(SendMessage(TCM_GETITEMRECT, WPARAM(index), LPARAM(out)));
    }
    void AdjustRect(BOOL larger, RECT* rect) { SendMessage(TCM_ADJUSTRECT, WPARAM(larger), LPARAM(rect)); }
    BOOL DeleteAllItems() { return BOOL(SendMessage(TCM_DELETEALLITEMS)); }
};

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(LPCSTR text) { return int(SendMessage(LB_ADDSTRING, 0, LPARAM(text))); }
    int InsertString(int index, LPCSTR text) { return int(SendMessage(LB_INSERTSTRING, WPARAM(index), LPARAM(text))); }
    int DeleteString(UINT index) { return int(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return int(SendMessage(LB_GETCOUNT)); }
    int GetCurSel() const { return int(SendMessage(LB_GETCURSEL)); }
    int SetCurSel(int index) { return int(SendMessage(LB_SETCURSEL, WPARAM(index))); }
    int GetTopIndex() const { return int(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int index) { return int(SendMessage(LB_SETTOPINDEX, WPARAM(index))); }
    DWORD_PTR GetItemData(int index) const { return DWORD_PTR(SendMessage(LB_GETITEMDATA, WPARAM(index))); }
    int SetItemData(int index, DWORD_PTR data) { return int(SendMessage(LB_SETITEMDATA, WPARAM(index), LPARAM(data))); }
    int GetItemHeight(int index) const { return int(SendMessage(LB_GETITEMHEIGHT, WPARAM(index))); }
    int SetItemHeight(int index, UINT height)
    {
        return int(SendMessage(LB_SETITEMHEIGHT, WPARAM(index), MAKELPARAM(height, 0)));
    }
    int GetItemRect(int index, RECT* out) const { return int(SendMessage(LB_GETITEMRECT, WPARAM(index), LPARAM(out))); }
    int FindStringExact(int startAfter, LPCSTR text) const
    {
        return int(SendMessage(LB_FINDSTRINGEXACT, WPARAM(startAfter), LPARAM(text)));
    }
    // The item's text; LB_ERR (and an empty text) for an index out of range.
    int GetText(int index, CString& out) const;
    // Owner-drawn items paint here: the parent's WM_DRAWITEM is handed to the list box.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// The id of the drag-list notification (DRAGLISTMSGSTRING), registered once.
UINT DragListMessage();

// A list box whose items are dragged: after MakeDragList the common controls send the drag
// steps to the parent, which hands them back here (CWnd::OnWndMsg) to the virtuals below.
// Points are in screen coordinates.
class CDragListBox : public CListBox {
    DECLARE_DYNAMIC(CDragListBox)
public:
    // Makes the window a drag list (a bound dialog item, say); one made by Create is one already.
    BOOL MakeDragList();
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The item under the point, or -1.
    int ItemFromPt(CPoint point, BOOL autoScroll = TRUE) const { return ::LBItemFromPt(m_hWnd, point, autoScroll); }

    // TRUE lets the drag begin.
    virtual BOOL BeginDrag(CPoint point);
    // The cursor to show: DL_MOVECURSOR over an item, DL_STOPCURSOR elsewhere.
    virtual UINT Dragging(CPoint point);
    // sourceIndex: the item the drag began on, -1 when it began on none.
    virtual void Dropped(int sourceIndex, CPoint point);
    virtual void CancelDrag(CPoint point);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    int dragSource = -1;
};
