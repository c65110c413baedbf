// CImageStripButton: a windowless button of the main game window, drawn from an image strip of
// up to four frames side by side (1 normal, 2 hover, 3 pressed, 4 disabled). The owner passes
// it every mouse event, draws it into its back buffer and gets its click as WM_COMMAND.
// User-interface thread only; rests on CKOMemBitmap.
#pragma once
#include <windows.h>

class CWnd;
class CKOMemBitmap;

class CImageStripButton {
public:
    enum Frame { kNormal = 1, kHover = 2, kPressed = 3, kDisabled = 4 };

    explicit CImageStripButton(CWnd* owner = nullptr);
    virtual ~CImageStripButton() = default;
    CImageStripButton(const CImageStripButton&) = delete;
    CImageStripButton& operator=(const CImageStripButton&) = delete;

    void SetOwner(CWnd* owner, int id);
    // The strip is not owned; its top-left pixel becomes its transparent colour. A frame
    // count below 1 (nothing to divide the strip by) is refused: FALSE, nothing changes.
    BOOL SetImage(CKOMemBitmap* strip, int frames);
    void SetPosition(int x, int y);
    void SetVisible(BOOL visible, CKOMemBitmap* backBuffer);
    // Only a strip of four frames can be disabled; it does not redraw.
    void SetEnabled(BOOL enabled);
    BOOL IsEnabled() const { return m_enabled; }
    void SetBlink(BOOL on) { m_blink = on; }
    void Blink();
    void SetFrame(int frame);
    BOOL HitTest(POINT point) const;

    // Each returns 1 when the button handled the event.
    int OnLButtonDown(POINT point, CKOMemBitmap* backBuffer);
    int OnLButtonUp(POINT point, CKOMemBitmap* backBuffer);
    int OnMouseMove(POINT point, CKOMemBitmap* backBuffer);
    // Ends a press without a click: the owner lost the mouse capture or got WM_CANCELMODE, so
    // no release will come. The button is drawn in its normal frame until the mouse comes back.
    void CancelPress(CKOMemBitmap* backBuffer);

    // Draws into the back buffer and invalidates the button in the owner; without a back
    // buffer straight into the owner's window.
    void Draw(CKOMemBitmap* backBuffer);
    // Draws into the back buffer only.
    void DrawTo(CKOMemBitmap* backBuffer);

    int CurrentFrame() const { return m_frame; }
    // The frame that drawing shows now (the blink frame stands in for the normal one).
    int ShownFrame() const;
    const RECT& Rect() const { return m_rect; }
    int Id() const { return m_id; }
    BOOL IsVisible() const { return m_visible; }

private:
    BOOL Placed() const { return m_x != -1000 || m_y != -1000; }
    BOOL Inside(POINT point) const { return ::PtInRect(&m_rect, point); }
    BOOL Live() const { return m_enabled && m_visible && m_strip && Placed(); }
    RECT FrameSource() const;
    void UpdateRect();

    int m_hover = 0;
    int m_pressed = 0;
    int m_disabledMark = 0;
    int m_visible = 1;
    int m_id = 0;
    int m_enabled = 1;
    int m_blink = 0;
    CWnd* m_owner = nullptr;
    int m_x = -1000, m_y = -1000;
    CKOMemBitmap* m_strip = nullptr;
    int m_frameCount = 0;
    int m_frame = kNormal;
    int m_frameWidth = 0, m_frameHeight = 0;
    int m_blinkFrame = 1;
    RECT m_rect = {};
};
