// The image strip button's mouse state machine and drawing.
#include "ImageStripButton.h"

#include "ClassLib.h"
#include "KOMemBitmap.h"

// Tracks the mouse over a button and draws the matching frame of its strip. The owner's mouse
// events change the frame, press and hover state, and Draw then copies the cell that FrameSource
// works out from ShownFrame. Events are ignored until the button has a strip and a position other
// than (-1000, -1000), and while it is hidden or disabled. The frame count also decides behaviour:
// WM_COMMAND needs three frames, hover tracking four.
CImageStripButton::CImageStripButton(CWnd* owner) : m_owner(owner) { UpdateRect(); }

void CImageStripButton::SetOwner(CWnd* owner, int id)
{
    m_owner = owner;
    m_id = id;
}

BOOL CImageStripButton::SetImage(CKOMemBitmap* strip, int frames)
{
    if (frames < 1)
        return FALSE;
    m_strip = strip;
    m_frameCount = frames;
    if (strip) {
        strip->SetColorKeyFromFirstPixel();
        // Whole-number division: a strip 103 pixels wide with 4 frames gives 25 per frame, and the
        // last 3 columns are never shown.
        m_frameWidth = strip->GetWidth() / frames;
        m_frameHeight = strip->GetHeight();
    } else {
        m_frameWidth = m_frameHeight = 0;
    }
    UpdateRect();
    return TRUE;
}

void CImageStripButton::SetPosition(int x, int y)
{
    m_x = x;
    m_y = y;
    UpdateRect();
}

void CImageStripButton::UpdateRect() { m_rect = {m_x, m_y, m_x + m_frameWidth, m_y + m_frameHeight}; }

void CImageStripButton::SetVisible(BOOL visible, CKOMemBitmap* backBuffer)
{
    m_visible = visible ? 1 : 0;
    // Draw returns at once for a hidden button, so hiding paints nothing and the owner has to
    // repaint the area.
    Draw(backBuffer);
}

void CImageStripButton::SetEnabled(BOOL enabled)
{
    if (m_frameCount < 4)
        return;
    m_enabled = enabled ? 1 : 0;
    if (!enabled) {
        m_disabledMark = 1;
        m_frame = kDisabled;
        // Forgetting the press keeps a release that comes after re-enabling from counting as a
        // click.
        m_pressed = 0;
    } else {
        m_disabledMark = 0;
        m_frame = kNormal;
    }
}

void CImageStripButton::Blink()
{
    if (!m_pressed)
        m_blinkFrame = m_blinkFrame == 1 ? 2 : 1;
}

void CImageStripButton::SetFrame(int frame)
{
    m_disabledMark = frame == 0;
    m_frame = frame <= m_frameCount ? frame : kNormal;
}

BOOL CImageStripButton::HitTest(POINT point) const { return Placed() && m_strip && Inside(point); }

int CImageStripButton::OnLButtonDown(POINT point, CKOMemBitmap* backBuffer)
{
    if (!Live() || !Inside(point))
        return 0;
    // A one-frame button reports the press as handled but does not record it, so the release
    // returns 0.
    if (m_frameCount < 2)
        return 1;
    m_pressed = 1;
    m_frame = kPressed;
    Draw(backBuffer);
    return 1;
}

int CImageStripButton::OnLButtonUp(POINT point, CKOMemBitmap* backBuffer)
{
    if (!Live() || !m_pressed)
        return 0;
    // Cleared before the position test, so a release outside ends the press without a click.
    m_pressed = 0;
    if (!Inside(point))
        return 0;
    if (m_frameCount < 3)
        return 1;
    if (m_owner && m_owner->GetSafeHwnd())
        m_owner->SendMessage(WM_COMMAND, WPARAM(m_id), 0);
    // The command may have disabled the button: its disabled frame stays.
    if (m_frame == kDisabled)
        return 1;
    m_frame = kHover;
    Draw(backBuffer);
    return 1;
}

int CImageStripButton::OnMouseMove(POINT point, CKOMemBitmap* backBuffer)
{
    if (!Live())
        return 0;
    if (Inside(point)) {
        // Moves over a button already in its hover or pressed frame stop here, which avoids a
        // redraw for each one.
        if (m_frame != kNormal)
            return 0;
        if (m_frameCount < 4)
            return 1;
        m_hover = 1;
        // Dragging a held press out and back in shows the pressed frame again.
        m_frame = m_pressed ? kPressed : kHover;
        Draw(backBuffer);
        return 1;
    }
    if (m_hover) {
        m_hover = 0;
        m_frame = kNormal;
        Draw(backBuffer);
    }
    return 0;
}

void CImageStripButton::CancelPress(CKOMemBitmap* backBuffer)
{
    if (!m_pressed)
        return;
    m_pressed = 0;
    m_hover = 0;
    m_frame = kNormal;
    Draw(backBuffer);
}

int CImageStripButton::ShownFrame() const { return m_frame == kNormal && m_blink ? m_blinkFrame : m_frame; }

RECT CImageStripButton::FrameSource() const
{
    // Frames count from 1: frame 3 at a width of 25 covers columns 50 up to, but not including,
    // 75.
    const int left = (ShownFrame() - 1) * m_frameWidth;
    return {left, 0, left + m_frameWidth, m_frameHeight};
}

void CImageStripButton::DrawTo(CKOMemBitmap* backBuffer)
{
    if (!m_visible || !m_strip || !backBuffer)
        return;
    RECT source = FrameSource();
    backBuffer->BltKeyed(m_strip, &source, m_x, m_y);
}

void CImageStripButton::Draw(CKOMemBitmap* backBuffer)
{
    if (!m_visible || !m_strip)
        return;
    const HWND owner = CWnd::SafeHwnd(m_owner);
    if (backBuffer) {
        DrawTo(backBuffer);
        if (owner)
            ::InvalidateRect(owner, &m_rect, TRUE);
        return;
    }
    if (!owner)
        return;
    RECT source = FrameSource();
    if (HDC dc = ::GetDC(owner)) {
        m_strip->DrawTransparent(dc, &source, m_x, m_y);
        ::ReleaseDC(owner, dc);
    }
}
