// CHotKeyEdit: key names, the key code and the field's keyboard handling.
#include "HotKeyEdit.h"

// Turns key presses into a stored key code and the name shown for it. Ordinary keys arrive through
// OnKeyDown, while PreTranslateMessage takes Enter before normal dispatch. Both paths end in
// SetKey, which uses KeyName to decide whether the key is accepted and then sets code and text
// together.
IMPLEMENT_DYNCREATE(CHotKeyEdit, CODEdit)

BEGIN_MESSAGE_MAP(CHotKeyEdit, CODEdit)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_CONTEXTMENU()
    ON_MESSAGE(WM_CUT, OnTextEditMessage)
    ON_MESSAGE(WM_PASTE, OnTextEditMessage)
    ON_MESSAGE(WM_CLEAR, OnTextEditMessage)
END_MESSAGE_MAP()

namespace {

bool CtrlHeld() { return ::GetKeyState(VK_CONTROL) < 0; }

}  // namespace

CString CHotKeyEdit::KeyName(UINT key, BOOL ctrl)
{
    CString name;
    switch (key) {
    case VK_BACK: name = "BACKSPACE"; break;
    case VK_RETURN: name = "ENTER"; break;
    case VK_SPACE: name = "SPACE"; break;
    case VK_LEFT: name = "LEFT"; break;
    case VK_UP: name = "UP"; break;
    case VK_RIGHT: name = "RIGHT"; break;
    case VK_DOWN: name = "DOWN"; break;
    case VK_DELETE: name = "DELETE"; break;
    default:
        if (key >= VK_F1 && key <= VK_F12)
            name.Format("F%d", int(key - VK_F1 + 1));
        else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
            name.Format("NUM%d", int(key - VK_NUMPAD0));
        else if (key >= 'A' && key <= 'Z')
            name.Format("%c", char(key));
        else if (key >= '0' && key <= '9')
            name.Format("%d", int(key - '0'));
        break;
    }
    // An empty name must stay empty even with Ctrl held, because SetKey reads it as a refusal.
    if (!ctrl || name.IsEmpty())
        return name;
    CString withCtrl("CTRL+");
    withCtrl += name;
    return withCtrl;
}

void CHotKeyEdit::SetKey(UINT key, BOOL ctrl)
{
    if (key == 0) {
        m_keyCode = 0;
        SetText("");
        return;
    }
    const CString name = KeyName(key, ctrl);
    // Ctrl pressed alone also ends here, so reaching for a Ctrl combination does not wipe the
    // current key.
    if (name.IsEmpty())
        return;
    // Ctrl+A gives 0x41 + 0x1100 = 0x1141; kCtrl has a zero low byte, so SetKeyCode can split the
    // sum again.
    m_keyCode = key + (ctrl ? kCtrl : 0);
    SetText(name);
}

void CHotKeyEdit::OnKeyDown(UINT key, UINT, UINT)
{
    if (::GetKeyState(VK_SHIFT) < 0)
        return;
    SetKey(key, CtrlHeld());
}

BOOL CHotKeyEdit::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        // SendMessage returns only after the parent has handled it, so during that call GetKeyCode
        // still gives the previous key.
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_HOTKEY_ENTER, VK_RETURN, 0);
        SetKey(VK_RETURN, CtrlHeld());
        return TRUE;
    }
    return CODEdit::PreTranslateMessage(msg);
}
