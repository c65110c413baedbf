// The caption buttons: layout, mouse states and drawing from their four-frame strips.
#include "CCaptionButtonBar.h"

#include "ThemeImages.h"

BOOL CCaptionButtonBar::AddButton(UINT commandId, LPCSTR section, LPCSTR key, int hitCode)
{
    if (m_count >= kMaxButtons)
        return FALSE;
    Button& button = m_buttons[m_count];
    if (!LoadSkinImage(button.image, section, key))
        return FALSE;
    SIZE size = {};
    button.image.GetSize(&size);
    // Narrower than its four frames: a button of no width, refused.
    if (size.cx < 4) {
        button.image.DeleteObject();
        return FALSE;
    }
    button.commandId = commandId;
    button.rect = CRect(0, 0, size.cx / 4, size.cy);
    button.visible = TRUE;
    button.state = Normal;
    button.hitCode = hitCode;
    ++m_count;
    return TRUE;
}

BOOL CCaptionButtonBar::SetAltImage(HBITMAP bitmap, int index)
{
    if (!Valid(index))
        return FALSE;
    m_buttons[index].altImage.DeleteObject();
    m_buttons[index].altImage.Attach(bitmap);
    return TRUE;
}

BOOL CCaptionButtonBar::LoadAltImage(LPCSTR path, int index)
{
    if (!Valid(index))
        return FALSE;
    return m_buttons[index].altImage.LoadFromFile(path, FALSE, 0, 0);
}

void CCaptionButtonBar::UseAltImage(BOOL use, int index)
{
    if (Valid(index) && m_buttons[index].altImage.GetSafeHandle())
        m_buttons[index].useAlt = use;
}

void CCaptionButtonBar::ShowButton(int showCommand, int index)
{
    if (Valid(index))
        m_buttons[index].visible = showCommand == SW_SHOW;
}

int CCaptionButtonBar::GetHitCode(int index) const { return Valid(index) ? m_buttons[index].hitCode : -1; }

void CCaptionButtonBar::SetHitCode(int code, int index)
{
    if (Valid(index))
        m_buttons[index].hitCode = code;
}

void CCaptionButtonBar::GetBarRect(RECT* out) const
{
    if (m_count == 0) {
        ::SetRectEmpty(out);
        return;
    }
    const CRect& first = m_buttons[0].rect;
    const CRect& last = m_buttons[m_count - 1].rect;
    ::SetRect(out, first.left, first.top, last.right, last.bottom);
}

void CCaptionButtonBar::SetBarPos(int x, int y)
{
    for (int i = 0; i < m_count; ++i) {
        CRect& r = m_buttons[i].rect;
        const int w = r.Width(), h = r.Height();
        r = CRect(x, y, x + w, y + h);
        x += w + m_spacing;
    }
}

int CCaptionButtonBar::FirstVisibleAt(CPoint point) const
{
    for (int i = 0; i < m_count; ++i)
        if (m_buttons[i].visible && ::PtInRect(&m_buttons[i].rect, point))
            return i;
    return -1;
}

int CCaptionButtonBar::HitTest(CPoint point) const
{
    const int i = FirstVisibleAt(point);
    return i >= 0 ? m_buttons[i].hitCode : kNoHitCode;
}

void CCaptionButtonBar::SetState(Button& button, int state)
{
    if (button.state == state)
        return;
    button.state = state;
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        m_pOwner->InvalidateRect(&button.rect, FALSE);
}

BOOL CCaptionButtonBar::OnMouseMove(CPoint point)
{
    BOOL taken = FALSE;
    for (int i = 0; i < m_count; ++i) {
        Button& button = m_buttons[i];
        const BOOL over = button.visible && ::PtInRect(&button.rect, point);
        taken |= over;
        SetState(button, over ? (m_bMouseDown ? Pressed : Hot) : Normal);
    }
    return taken;
}

BOOL CCaptionButtonBar::OnLButtonDown(CPoint point)
{
    m_bMouseDown = TRUE;
    const int i = FirstVisibleAt(point);
    if (i < 0) {
        m_bMouseDown = FALSE;
        return FALSE;
    }
    SetState(m_buttons[i], Pressed);
    return TRUE;
}

BOOL CCaptionButtonBar::OnLButtonUp(CPoint point)
{
    m_bMouseDown = FALSE;
    const int i = FirstVisibleAt(point);
    if (i < 0)
        return FALSE;
    SetState(m_buttons[i], Normal);
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        m_pOwner->PostMessage(WM_COMMAND, m_buttons[i].commandId, 0);
    return TRUE;
}

void CCaptionButtonBar::ExcludeButtons(CDC* dc)
{
    m_savedDC = dc->SaveDC();
    for (int i = 0; i < m_count; ++i) {
        const CRect& r = m_buttons[i].rect;
        if (m_buttons[i].visible)
            ::ExcludeClipRect(dc->GetSafeHdc(), r.left, r.top, r.right, r.bottom);
    }
}

void CCaptionButtonBar::Draw(CDC* dc)
{
    if (m_savedDC != -1) {
        dc->RestoreDC(m_savedDC);
        m_savedDC = -1;
    }
    for (int i = 0; i < m_count; ++i) {
        Button& button = m_buttons[i];
        if (!button.visible)
            continue;
        const int w = button.rect.Width();
        const int frame = button.state >= Normal && button.state <= Pressed ? button.state : 3;
        const POINT src = {frame * w, 0};
        const SIZE size = {w, button.rect.Height()};
        CKOBitmap& image = button.useAlt ? button.altImage : button.image;
        image.Draw(dc, button.rect.left, button.rect.top, size.cx, size.cy, 0, &src, nullptr, &size);
    }
}
