// CODComboBox: the skinned combo box "ODComboBox" (CODComboBase) whose drop-down host
// CODComboLB holds a CODListBox in its scroll container. The face of a drop-down list shows the
// selected item. It replaces a dialog's placeholder combo through DDX_ODControl. Skin section
// "ODComboBox". User-interface thread only.
#pragma once
#include <windows.h>

#include "CODComboBase.h"
#include "CODListBox.h"

class CODComboBox;

// The drop-down host: it passes the list's picks, the keys Escape, Enter, Up and Down and its
// focus loss on to its combo.
class CODComboLB : public CODComboHost {
    DECLARE_DYNCREATE(CODComboLB)
public:
    CODComboLB() = default;
    ~CODComboLB() override;

    void SetOwnerCombo(CODComboBox* combo) { ownerCombo = combo; }
    CODComboBox* GetOwnerCombo() const { return ownerCombo; }
    CODListBox* GetList() const { return list; }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    CWnd* CreateList(const RECT& rect) override;
    void OnKillFocus(CWnd* next);
    DECLARE_MESSAGE_MAP()

private:
    // The list's selected item (or, with none, its hot item) reported to the combo; closes.
    void Pick();

    CODListBox* list = nullptr;
    CODComboBox* ownerCombo = nullptr;
};

class CODComboBox : public CODComboBase {
    DECLARE_DYNAMIC(CODComboBox)
public:
    CODComboBox();
    ~CODComboBox() override;

    virtual CODComboLB* GetPopup() { return &host; }
    void DrawSelection(CDC* dc, RECT rect) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Forwarders to the list box; the bracketed value of each without a list.
    int AddString(LPCSTR text) override;
    int InsertString(int index, LPCSTR text);
    int InsertItem(int index, const ODListBoxItem* item);
    BOOL GetItem(int index, ODListBoxItem* out) const;
    int DeleteString(int index);
    void ResetContent();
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
    void SetImageList(CImageList* list);
    int FitDropHeight();

    // The list's selected item to the edit (and the face), then CBN_SELCHANGE.
    void TakeListSelection();

    static void LoadSkin() { skin.Load(); }
    static ODComboSkin skin;

protected:
    CODComboHost& Host() override { return host; }
    BOOL HostHasList() const override { return List() != nullptr; }
    void BeforeDropDown() override;

private:
    CODListBox* List() const { return host.GetList(); }

    CODComboLB host;
};
