// CCoolButton: the skinned dialogs' picture button. Its face is a strip of equal frames
// (normal, hot, pressed, disabled, and for a shaped button a fifth frame that is its mask); it
// follows the mouse itself, plays a sound when the pointer arrives and when it is pressed, and
// posts its command to its owner when released over it. User-interface thread only.
#pragma once
#include "ClassLib.h"
#include "KOBitmap.h"

class CCoolButton : public CButton {
    DECLARE_DYNAMIC(CCoolButton)
public:
    enum State { Normal = 0, Hot = 1, Pressed = 2, Disabled = 3 };
    enum { kBlinkPeriod = 300 };

    // From the theme: key in section, else in "KODLG", else "dlgbutton.bmp". A value with a
    // comma gives a shaped button from the text after it.
    BOOL LoadSkin(CWnd* dialog, UINT id, LPCSTR section, LPCSTR key, UINT hoverSound, UINT pressSound, BOOL subclass);
    BOOL LoadBitmapResource(CWnd* dialog, UINT id, LPCSTR name, UINT hoverSound, UINT pressSound, BOOL subclass);
    BOOL LoadBitmapResource(CWnd* dialog, UINT id, LPCSTR name, BOOL shaped, UINT hoverSound, UINT pressSound,
                            BOOL subclass);
    BOOL LoadModuleBitmap(CWnd* dialog, UINT id, HMODULE module, UINT resourceId, UINT hoverSound, UINT pressSound,
                          BOOL subclass);
    BOOL LoadFile(CWnd* dialog, UINT id, LPCSTR path, BOOL subclass);
    // The control must already be this button; the strip's top-left colour is left out.
    BOOL LoadFileTransparent(CWnd* dialog, UINT id, LPCSTR path, BOOL transparent);

    // The alternate strip; the bitmap becomes the button's.
    BOOL SetAltBitmap(HBITMAP bitmap);
    BOOL LoadAltBitmap(LPCSTR resourceName);
    BOOL LoadAltFile(LPCSTR path);
    void UseAltBitmap(BOOL use);
    void StartBlink(UINT_PTR timerId);

    int GetDrawnState() const { return m_drawnState; }
    BOOL IsShaped() const { return m_bShaped; }

    BOOL PreTranslateMessage(MSG* msg) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    void OnMouseMove(UINT flags, CPoint point);
    void OnCaptureChanged(CWnd* wnd);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    BOOL Attach(CWnd* dialog, UINT id, BOOL subclass);
    // Takes the strip: the button becomes one frame wide; shaped: the fifth frame is its region.
    BOOL TakeStrip(int frames);
    BOOL PointerOver(CPoint screenPoint) const;
    // The state update of every mouse event; point in client coordinates, leftDown as the
    // event reports it.
    void UpdateState(CPoint screenPoint, BOOL leftDown);
    void Repaint();
    void DrawFrame(HDC dc, const RECT& rect, int state);

    UINT m_commandId = 0;
    CKOBitmap m_face;
    CKOBitmap m_altFace;
    BOOL m_bUseAlt = FALSE;
    int m_drawnState = -1;
    UINT m_hoverSound = 0;
    UINT m_pressSound = 0;
    BOOL m_bClicking = FALSE;
    BOOL m_bTransparent = FALSE;
    COLORREF m_transparentColour = 0;
    BOOL m_bShaped = FALSE;
    UINT_PTR m_blinkTimer = UINT_PTR(-1);
    int m_blinkPhase = 1;
    // Where the pointer was and whether the left button was down, as the last mouse event
    // reported them: painting follows the events, not the live pointer.
    BOOL m_bLeftDown = FALSE;
    CPoint m_lastPoint{-32768, -32768};
};
