// CODComboList: the skinned combo box "ODComboList" (CODComboBase) whose drop-down host
// CODComboLC holds a one-column CODListCtrl in its scroll container. The combo learns of picks
// from the list's own notifications; every index it takes or gives is a display position of
// the list, so a header click that sorts the list changes nothing for its callers. It replaces
// a dialog's placeholder combo through DDX_ODControl. Skin section "ODComboBox".
// User-interface thread only.
#pragma once
#include <windows.h>

#include "CODComboBase.h"
#include "CODListCtrl.h"

class CODComboList;

// The drop-down host: the list's notifications go on to its combo (the combo's answer back
// to the list), Enter and Escape close, its focus loss cancels.
class CODComboLC : public CODComboHost {
    DECLARE_DYNCREATE(CODComboLC)
public:
    CODComboLC() = default;
    ~CODComboLC() override;

    void SetOwnerCombo(CODComboList* combo) { ownerCombo = combo; }
    CODComboList* GetOwnerCombo() const { return ownerCombo; }
    CODListCtrl* GetList() const { return list; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    CWnd* CreateList(const RECT& rect) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnKillFocus(CWnd* next);
    DECLARE_MESSAGE_MAP()

private:
    CODListCtrl* list = nullptr;
    CODComboList* ownerCombo = nullptr;
};

class CODComboList : public CODComboBase {
    DECLARE_DYNAMIC(CODComboList)
public:
    CODComboList();
    ~CODComboList() override;

    virtual CODComboLC* GetPopup() { return &host; }

    // The list's column title; read when the children are made.
    void SetColumnCaption(LPCSTR caption) { columnCaption = caption ? caption : ""; }
    const CString& GetColumnCaption() const { return columnCaption; }

    // Forwarders to the list control; the bracketed value of each without a list. Indexes are
    // display positions; a result that names an item is its display position.
    int AddString(LPCSTR text) override;
    int InsertString(int index, LPCSTR text);
    // The new count; CB_ERR for an index outside the list.
    int DeleteString(int index);
    void ResetContent();
    // Not offered by the list control: -1.
    int FindStringExact(int start, LPCSTR text) const;
    int SelectString(int start, LPCSTR text);
    int GetCurSel() const override;
    int SetCurSel(int index) override;
    int GetCount() const override;
    using CODComboBase::GetLBText;
    int GetLBText(int index, CString& out) const override;
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    int GetItemHeight(int index) const;
    int SetItemHeight(int index, int height);
    int GetTopIndex();
    int SetTopIndex(int index);

    // The focused row's text to the edit (and the face), then CBN_SELCHANGE.
    void TakeListSelection();

    static void LoadSkin() { skin.Load(); }
    static ODComboSkin skin;

protected:
    CODComboHost& Host() override { return host; }
    BOOL HostHasList() const override { return List() != nullptr; }
    void AfterDropDown() override;
    void HostCreated() override;
    void PreSubclassWindow() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CODListCtrl* List() const { return host.GetList(); }
    int RowAt(int index) const { return List() ? List()->RowAtPosition(index) : -2; }
    // A click, a double click or Enter in the list: taken, closed as accepted, focus to the edit.
    void Accept();
    void ListLostFocus();

    CODComboLC host;
    CString columnCaption = "Column0";
};
