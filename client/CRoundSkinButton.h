// CRoundSkinButton: the owner-drawn push button of round-skinned dialogs: a face of four
// equal frames side by side (normal, hot, pressed, disabled) tiled over the button, or a
// background colour; an optional icon and the window text, coloured by state.
// Thread: the user-interface thread.
#pragma once
#include "ClassLib.h"

class CKOMemBitmap;

class CRoundSkinButton : public CButton {
    DECLARE_DYNAMIC(CRoundSkinButton)
public:
    enum State { Normal, Hot, Pressed, Disabled, Focused, kStateCount };

    // Keeps the face (not owned); when its size can be read the button takes its height,
    // keeping its place and width, and TRUE is returned.
    BOOL SetBitmap(HBITMAP face);
    void SetIcon(CKOMemBitmap* icon) { m_icon = icon; }
    void SetTextColour(State state, COLORREF colour) { m_textColours[state] = colour; }
    void SetBackgroundColour(COLORREF colour) { m_background = colour; }
    void SetTextFormat(UINT format) { m_textFormat = format; }
    void SetOffsets(int text, int icon)
    {
        m_textOffset = text;
        m_iconOffset = icon;
    }

    BOOL IsHot() const { return m_hot; }
    BOOL IsPressed() const { return m_pressed; }
    // The face frame that painting uses now: 3 disabled, 2 hot and pressed, 1 hot, else 0.
    int FaceFrame() const;
    // The text colour that painting uses now.
    COLORREF TextColour() const;

    void DrawItem(LPDRAWITEMSTRUCT) override {}

protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void PreSubclassWindow() override;
    void OnPaint();
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnCaptureChanged(CWnd* wnd);
    void OnSetFocus(CWnd* previous);
    void OnKillFocus(CWnd* next);
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_textColours[kStateCount] = {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 0, 0)};
    COLORREF m_background = RGB(255, 255, 255);
    UINT m_textFormat = DT_CENTER;
    int m_textOffset = 0;
    int m_iconOffset = 0;
    BOOL m_hot = FALSE;
    BOOL m_pressed = FALSE;
    BOOL m_captured = FALSE;
    HBITMAP m_face = nullptr;
    CKOMemBitmap* m_icon = nullptr;
};
