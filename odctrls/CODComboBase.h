// CODComboBase and CODComboHost: what the two skinned combo boxes share, CODComboBox (a list
// box drops down) and CODComboList (a list control drops down). The combo is an edit (id 4318),
// a drop button (id 4317) and a drop-down host, a borderless pop-up holding a scroll container
// with the derived class's list. Here: creation and layout, the drop-down's place, opening and
// closing with their CBN_ codes, focus, the text messages, painting and the skinned button.
// The low two style bits equal to 3 (CBS_DROPDOWNLIST) make a drop-down list. User-interface
// thread only.
#pragma once
#include <windows.h>

#include "CODButton.h"
#include "CODEdit.h"
#include "CODNcMgrWnd.h"
#include "ODCtrlLib.h"

class CSBContainerWnd;

// A combo class's class-wide skin values, read from section "ODComboBox".
struct ODComboSkin {
    COLORREF colorBk;
    int imageDropBtnIn, imageDropBtnOut;
    // Every value keeps its current one when the skin lacks the key.
    void Load();
};

// The drop-down host: the scroll container over its client area and the list the derived host
// makes in it, the container's size following the host's, the wheel handed to the container.
class CODComboHost : public CODNcMgrWnd {
    DECLARE_DYNAMIC(CODComboHost)
public:
    ~CODComboHost() override;
    CSBContainerWnd* GetContainer() const { return container; }
    // TRUE for one of the container's two bars.
    BOOL IsContainerBar(HWND hwnd) const;

protected:
    CODComboHost() = default;
    // Makes the list over rect in the container; NULL when it cannot (or a list exists).
    virtual CWnd* CreateList(const RECT& rect) = 0;
    int OnCreate(LPCREATESTRUCTA cs);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    DECLARE_MESSAGE_MAP()

    CSBContainerWnd* container = nullptr;
};

class CODComboBase : public CODNcMgrWnd, public IODDlgItemReplacer {
    DECLARE_DYNAMIC(CODComboBase)
public:
    enum : UINT { kButtonId = 4317, kEditId = 4318 };
    static constexpr UINT kPropertyCode = 0x100A;

    ~CODComboBase() override;

    BOOL ReplaceDlgItem(HWND placeholder) override;
    virtual BOOL CreateFromDlgItem(UINT id, CWnd* parent);
    using CWnd::Create;
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual CODEdit* GetEdit() { return &edit; }
    virtual CODButton* GetButton() { return &button; }
    // The face of a drop-down list; nothing here.
    virtual void DrawSelection(CDC* dc, RECT rect);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The list operations the shared steps use.
    virtual int AddString(LPCSTR text) = 0;
    virtual int GetCount() const = 0;
    virtual int GetCurSel() const = 0;
    virtual int SetCurSel(int index) = 0;
    // CB_ERR for an index outside the list; else the text's length.
    virtual int GetLBText(int index, CString& out) const = 0;
    // At most size - 1 bytes and a zero; the bytes copied, CB_ERR for an index outside the list.
    int GetLBText(int index, LPSTR buffer, int size) const;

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
    void Notify(UINT code);
    // While a closing path hides the host: the focus loss that follows is that close.
    BOOL IsHidingHost() const { return hidingHost; }
    void ApplySkin();

protected:
    // The window class (registered here) and the derived class's class-wide skin values.
    CODComboBase(LPCSTR className, ODComboSkin& skin);
    virtual CODComboHost& Host() = 0;
    const CODComboHost& Host() const { return const_cast<CODComboBase*>(this)->Host(); }
    virtual BOOL HostHasList() const = 0;
    // Before the drop-down is placed and shown, and once it is open.
    virtual void BeforeDropDown() {}
    virtual void AfterDropDown() {}
    // Once the host window exists, before the button and the edit are made.
    virtual void HostCreated() {}
    // The edit shows text; a drop-down list repaints its face.
    void ShowText(LPCSTR text);
    void SetFieldHeight(int height);

    void PreSubclassWindow() override;
    BOOL CreateChildren();
    void DestroyMade();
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

    CODEdit edit;
    CODButton button;
    int dropWidth = 200;
    int dropHeight = 200;

private:
    BOOL EditIsPassword() const;
    void SkinButton();
    void HideHost();

    LPCSTR className;
    ODComboSkin& skin;
    BOOL dropped = FALSE;
    int buttonWidth = 20;
    int fieldHeight = 20;
    COLORREF bkColor;
    BOOL hidingHost = FALSE;
};
