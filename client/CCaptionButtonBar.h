// CCaptionButtonBar: the caption buttons of a skinned dialog (close, maximise/restore), each a
// four-frame strip (normal, hot, pressed, other); lays them out, follows the mouse over them and
// posts their commands to the owner. User-interface thread only.
#pragma once
#include "ClassLib.h"
#include "KOBitmap.h"

class CCaptionButtonBar {
public:
    enum { kMaxButtons = 15, kNoHitCode = -2 };
    enum State { Normal = 0, Hot = 1, Pressed = 2 };

    void SetOwner(CWnd* owner) { m_pOwner = owner; }
    // The picture of key in section, else in "KODLG"; FALSE when there are 15 buttons already
    // or neither value loads.
    BOOL AddButton(UINT commandId, LPCSTR section, LPCSTR key, int hitCode);
    // The alternate picture; the bitmap becomes the bar's.
    BOOL SetAltImage(HBITMAP bitmap, int index);
    BOOL LoadAltImage(LPCSTR path, int index);
    void UseAltImage(BOOL use, int index);
    void ShowButton(int showCommand, int index);
    int GetHitCode(int index) const;
    void SetHitCode(int code, int index);
    int GetCount() const { return m_count; }
    int GetState(int index) const { return Valid(index) ? m_buttons[index].state : -1; }
    BOOL IsUsingAltImage(int index) const { return Valid(index) && m_buttons[index].useAlt; }
    BOOL IsVisible(int index) const { return Valid(index) && m_buttons[index].visible; }
    CRect GetButtonRect(int index) const { return Valid(index) ? m_buttons[index].rect : CRect(); }

    void GetBarRect(RECT* out) const;
    void SetBarPos(int x, int y);
    // The hit-test code of the first visible button at point (client coordinates), or -2.
    int HitTest(CPoint point) const;

    // Client coordinates; TRUE when a button took the event.
    BOOL OnMouseMove(CPoint point);
    BOOL OnLButtonDown(CPoint point);
    BOOL OnLButtonUp(CPoint point);

    // Clips the visible buttons out of dc, saving its state first; Draw puts the state back
    // and draws them.
    void ExcludeButtons(CDC* dc);
    void Draw(CDC* dc);

private:
    struct Button {
        UINT commandId = 0;
        CKOBitmap image;
        BOOL useAlt = FALSE;
        CKOBitmap altImage;
        CRect rect;
        BOOL visible = TRUE;
        int state = Normal;
        int hitCode = kNoHitCode;
    };
    BOOL Valid(int index) const { return index >= 0 && index < m_count; }
    int FirstVisibleAt(CPoint point) const;
    void SetState(Button& button, int state);

    int m_spacing = 1;
    CWnd* m_pOwner = nullptr;
    BOOL m_bMouseDown = FALSE;
    int m_count = 0;
    Button m_buttons[kMaxButtons];
    int m_savedDC = -1;
};
