// CODComboBox: the skinned combo box "ODComboBox", built of an edit (CODEdit, id 4318), a drop
// button (CODButton, id 4317) and a drop-down host CODComboLB, a borderless pop-up holding a
// scroll container with a CODListBox. The low two style bits equal to 3 (CBS_DROPDOWNLIST)
// make a drop-down list that shows the selected item on its face. CBN_ notifications go to the
// parent; CB_GETCURSEL, CB_SETCURSEL and the text messages are answered. It replaces a
// dialog's placeholder combo through DDX_ODControl. Skin section "ODComboBox".
// User-interface thread only.
#pragma once
#include <windows.h>

#include "CODButton.h"
#include "CODEdit.h"
#include "CODListBox.h"
#include "CODNcMgrWnd.h"
#include "ODCtrlLib.h"

class CSBContainerWnd;
class CODComboBox;

// The drop-down host: a pop-up over the list box in its scroll container. It passes the
// list's picks, the keys Escape, Enter, Up and Down and its focus loss on to its combo.
class CODComboLB : public CODNcMgrWnd {
    DECLARE_DYNCREATE(CODComboLB)
public:
    CODComboLB() = default;
    ~CODComboLB() override;

    void SetOwnerCombo(CODComboBox* combo) { ownerCombo = combo; }
    CODComboBox* GetOwnerCombo() const { return ownerCombo; }
    CSBContainerWnd* GetContainer() const { return container; }
    CODListBox* GetList() const { return list; }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    int OnCreate(LPCREATESTRUCTA cs);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnKillFocus(CWnd* next);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // The list's selected item (or, with none, its hot item) reported to the combo; closes.
    void Pick();

    CSBContainerWnd* container = nullptr;
    CODListBox* list = nullptr;
    CODComboBox* ownerCombo = nullptr;
};

class CODComboBox : public CODNcMgrWnd, public IODDlgItemReplacer {
    DECLARE_DYNAMIC(CODComboBox)
public:
    enum : UINT { kButtonId = 4317, kEditId = 4318 };
    static constexpr UINT kPropertyCode = 0x100A;

    CODComboBox();
    ~CODComboBox() override;

    BOOL ReplaceDlgItem(HWND placeholder) override;
    virtual BOOL CreateFromDlgItem(UINT id, CWnd* parent);
    using CWnd::Create;
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual CODComboLB* GetPopup() { return &host; }
    virtual CODEdit* GetEdit() { return &edit; }
    virtual CODButton* GetButton() { return &button; }
    virtual void DrawSelection(CDC* dc, RECT rect);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Forwarders to the list box; the bracketed value of each without a list.
    int AddString(LPCSTR text);
    int InsertString(int index, LPCSTR text);
    int InsertItem(int index, const ODListBoxItem* item);
    BOOL GetItem(int index, ODListBoxItem* out) const;
    int DeleteString(int index);
    void ResetContent();
    int FindStringExact(int start, LPCSTR text) const;
    int SelectString(int start, LPCSTR text);
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetCount() const;
    // CB_ERR for an index outside the list; else the text's length.
    int GetLBText(int index, CString& out) const;
    // At most size - 1 bytes and a zero; the bytes copied, CB_ERR for an index outside the list.
    int GetLBText(int index, LPSTR buffer, int size) const;
    DWORD GetItemData(int index) const;
    int SetItemData(int index, DWORD data);
    int GetItemHeight(int index) const;
    int SetItemHeight(int index, int height);
    int GetTopIndex();
    int SetTopIndex(int index);
    void SetImageList(CImageList* list);
    CString GetWindowText() const;
    BOOL GetDroppedState() const { return dropped; }
    void GetDroppedControlRect(RECT* out) const;
    int SetDroppedWidth(int width);
    int SetDroppedHeight(int height);
    int GetDroppedWidth() const { return dropWidth; }
    int GetDroppedHeight() const { return dropHeight; }
    void SetButtonWidth(int width);
    void SetBkColor(COLORREF colour, BOOL repaint);
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    int FitDropHeight();
    BOOL IsMouseOverButton() const;
    BOOL IsMouseOverEdit() const;
    BOOL IsMouseOver() const;
    BOOL HasFocus() const;
    BOOL IsDropDownList() const { return m_hWnd && (GetStyle() & 3) == CBS_DROPDOWNLIST; }

    void ShowDropDown();
    void ToggleDropDown(BOOL cancel);
    void SetDroppedState(BOOL dropped, BOOL cancel);
    // Hides the host as a closing path does, then closes with CBN_SELENDOK or CBN_SELENDCANCEL.
    void CloseDropDown(BOOL cancel);
    // The list's selected item to the edit (and the face), then CBN_SELCHANGE.
    void TakeListSelection();
    void Notify(UINT code);
    BOOL IsHidingHost() const { return hidingHost; }

    static void LoadSkin();
    void ApplySkin();
    static COLORREF colorBk;
    static int imageDropBtnIn, imageDropBtnOut;

protected:
    void PreSubclassWindow() override;
    BOOL CreateChildren();
    void RecalcLayout();
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnGetCurSel(WPARAM, LPARAM);
    LRESULT OnSetCurSel(WPARAM index, LPARAM);
    LRESULT OnGetText(WPARAM size, LPARAM buffer);
    LRESULT OnGetTextLength(WPARAM, LPARAM);
    LRESULT OnSetText(WPARAM, LPARAM text);
    DECLARE_MESSAGE_MAP()

private:
    CODListBox* List() const { return host.GetList(); }
    BOOL EditIsPassword() const;
    void SkinButton();
    void HideHost();

    CODComboLB host;
    CODEdit edit;
    CODButton button;
    int dropWidth = 200;
    int dropHeight = 200;
    BOOL dropped = FALSE;
    int buttonWidth = 20;
    int fieldHeight = 20;
    COLORREF bkColor;
    BOOL hidingHost = FALSE;
};
