// CHotKeyEdit: a skinned edit field that holds one game key instead of text. A key pressed in
// it becomes its key (Ctrl+key a key of its own, Shift+key ignored) and shows as the key's
// name; typed characters never reach the text. Enter is a key like the others: the field tells
// its parent first (WM_HOTKEY_ENTER) and then takes it, so a dialog does not close on it.
// Nothing but a key changes the text, so the field always shows the key it holds: it opens no
// context menu, and WM_CUT, WM_PASTE and WM_CLEAR leave it as it is (WM_COPY still copies).
// User-interface thread only.
#pragma once
#include "CODEdit.h"

// Sent by a key field to its parent when Enter is pressed in it; wParam VK_RETURN.
constexpr UINT WM_HOTKEY_ENTER = 0x521;

class CHotKeyEdit : public CODEdit {
    DECLARE_DYNCREATE(CHotKeyEdit)
public:
    // Added to a virtual-key code when Ctrl belongs to the key.
    static constexpr DWORD kCtrl = 0x1100;

    // The key's name, "CTRL+" in front when ctrl and the name is not empty; empty for keys
    // that cannot be assigned.
    static CString KeyName(UINT key, BOOL ctrl);

    // Key 0 clears the field; an unnamed key is ignored; any other becomes the field's key.
    void SetKey(UINT key, BOOL ctrl);
    // The same from a stored key code (low 8 bits the key, kCtrl for Ctrl).
    void SetKeyCode(DWORD code) { SetKey(code & 0xFF, (code & kCtrl) != 0); }
    DWORD GetKeyCode() const { return m_keyCode; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT, UINT, UINT) {}
    void OnContextMenu(CWnd*, CPoint) {}
    LRESULT OnTextEditMessage(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()

private:
    DWORD m_keyCode = 0;
};
