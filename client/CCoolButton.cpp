// The picture button: set-ups from the theme, resources and files; pointer tracking with
// sounds; painting of one frame of the strip, plain, shaped through its mask or transparent.
#include "CCoolButton.h"

#include "BitmapUtil.h"
#include "CKOSoundManager.h"
#include "GdiHandles.h"
#include "ThemeImages.h"

// Draws a button as one frame of a picture strip and follows the mouse for it. The loaders of the
// main strip store the command id, load the picture and let TakeStrip size the window to one
// frame. The mouse handlers hand UpdateState a screen point; it records the point and the button
// state, takes or drops the capture, and repaints when the wanted state differs from the one last
// painted. DrawItem works the state out from those records and stores it in m_drawnState, which
// the next event is compared with.
IMPLEMENT_DYNAMIC(CCoolButton, CButton)

BEGIN_MESSAGE_MAP(CCoolButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_CAPTURECHANGED()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
END_MESSAGE_MAP()

BOOL CCoolButton::Attach(CWnd* dialog, UINT id, BOOL subclass)
{
    // Kept even without subclassing, because OnLButtonUp posts this id as the command.
    m_commandId = id;
    return !subclass || SubclassDlgItem(id, dialog);
}

BOOL CCoolButton::TakeStrip(int frames)
{
    SIZE size = {};
    // A strip narrower than its frame count would give frames of width 0. Otherwise the division
    // drops the remainder: 403 pixels in four frames gives 100 each, and the last 3 columns are
    // not used.
    if (!m_face.GetSize(&size) || size.cx < frames)
        return FALSE;
    const int width = size.cx / frames;
    m_bShaped = frames == 5;
    if (!m_hWnd)
        return TRUE;
    // DrawFrame takes the frame width from the client area, so the window must be exactly one
    // frame wide or the frames are cut at the wrong places.
    SetWindowPos(nullptr, 0, 0, width, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_bShaped) {
        GdiObject<HRGN> region(CreateRegionFromBitmapAt(m_face, -1, -1));
        // Moving the region left by four widths brings the mask frame to x 0, and the intersection
        // drops the rest. With 80-pixel frames, x 320 to 399 becomes 0 to 79 and the other four
        // frames fall at negative x.
        if (region.Get()) {
            ::OffsetRgn(region.Get(), -4 * width, 0);
            const GdiObject<HRGN> frame(::CreateRectRgn(0, 0, width, size.cy));
            ::CombineRgn(region.Get(), region.Get(), frame.Get(), RGN_AND);
            // The window owns a region it takes.
            if (SetWindowRgn(region.Get(), FALSE))
                region.Release();
        }
    }
    return TRUE;
}

BOOL CCoolButton::LoadSkin(CWnd* dialog, UINT id, LPCSTR section, LPCSTR key, UINT hoverSound, UINT pressSound,
                           BOOL subclass)
{
    if (!Attach(dialog, id, subclass))
        return FALSE;
    m_hoverSound = hoverSound;
    m_pressSound = pressSound;
    // Stays empty when section or key is null, so the default picture is used without a lookup.
    CString value;
    if (section && key) {
        value = ReadSkinText(section, key);
        if (value.IsEmpty())
            value = ReadSkinText(kCommonSkinSection, key);
    }
    if (value.IsEmpty())
        value = "dlgbutton.bmp";
    const int comma = value.Find(',');
    // The comma both selects the five-frame layout and splits off the picture: "1, a.bmp" becomes
    // "a.bmp". What stands before the comma is not used.
    if (comma >= 0) {
        value = value.Mid(comma + 1);
        value.TrimLeft();
    }
    // TakeStrip measures m_face, so it may run only after the picture has loaded.
    return LoadSkinImageValue(m_face, value) && TakeStrip(comma >= 0 ? 5 : 4);
}

BOOL CCoolButton::LoadBitmapResource(CWnd* dialog, UINT id, LPCSTR name, UINT hoverSound, UINT pressSound,
                                     BOOL subclass)
{
    return LoadBitmapResource(dialog, id, name, FALSE, hoverSound, pressSound, subclass);
}

BOOL CCoolButton::LoadBitmapResource(CWnd* dialog, UINT id, LPCSTR name, BOOL shaped, UINT hoverSound, UINT pressSound,
                                     BOOL subclass)
{
    if (!Attach(dialog, id, subclass))
        return FALSE;
    m_hoverSound = hoverSound;
    m_pressSound = pressSound;
    return m_face.LoadBitmap(name, FALSE) && TakeStrip(shaped ? 5 : 4);
}

BOOL CCoolButton::LoadModuleBitmap(CWnd* dialog, UINT id, HMODULE module, UINT resourceId, UINT hoverSound,
                                   UINT pressSound, BOOL subclass)
{
    if (!Attach(dialog, id, subclass))
        return FALSE;
    m_hoverSound = hoverSound;
    m_pressSound = pressSound;
    return m_face.LoadBitmap(module, MAKEINTRESOURCEA(resourceId), FALSE) && TakeStrip(4);
}

BOOL CCoolButton::LoadFile(CWnd* dialog, UINT id, LPCSTR path, BOOL subclass)
{
    if (!Attach(dialog, id, subclass))
        return FALSE;
    return m_face.LoadFromFile(path, FALSE, 0, 0) && TakeStrip(4);
}

BOOL CCoolButton::LoadFileTransparent(CWnd* dialog, UINT id, LPCSTR path, BOOL transparent)
{
    // With subclass FALSE this only stores the command id and cannot fail.
    Attach(dialog, id, FALSE);
    if (!m_face.LoadFromFile(path, FALSE, 0, 0) || !TakeStrip(4))
        return FALSE;
    m_bTransparent = transparent;
    const ScreenDC screen;
    const MemoryDC mem(screen, HBITMAP(m_face));
    // DrawFrame leaves this colour out wherever it occurs in a frame, so the strip's top-left
    // pixel must be background.
    m_transparentColour = ::GetPixel(mem, 0, 0);
    return TRUE;
}

BOOL CCoolButton::SetAltBitmap(HBITMAP bitmap)
{
    // Attach expects an object without a handle, so the former strip is deleted first.
    m_altFace.DeleteObject();
    return m_altFace.Attach(bitmap);
}

BOOL CCoolButton::LoadAltBitmap(LPCSTR resourceName) { return m_altFace.LoadBitmap(resourceName, FALSE); }

BOOL CCoolButton::LoadAltFile(LPCSTR path) { return m_altFace.LoadFromFile(path, FALSE, 0, 0); }

void CCoolButton::UseAltBitmap(BOOL use)
{
    // While no alternate strip is loaded, DrawFrame goes on using the main one whatever this flag
    // says.
    m_bUseAlt = use;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CCoolButton::StartBlink(UINT_PTR timerId)
{
    // UINT_PTR(-1) means no blink timer. A running one is stopped first, or it would go on firing
    // under an id that OnTimer no longer answers.
    if (m_blinkTimer != UINT_PTR(-1))
        KillTimer(m_blinkTimer);
    m_blinkTimer = SetTimer(timerId, kBlinkPeriod) ? timerId : UINT_PTR(-1);
}

BOOL CCoolButton::PreTranslateMessage(MSG* msg) { return CWnd::PreTranslateMessage(msg); }

// Tests the window rectangle, then the window region, then whether this button is the child found
// at the point; the last test rules out a spot covered by a visible sibling.
BOOL CCoolButton::PointerOver(CPoint screenPoint) const
{
    CRect window;
    GetWindowRect(&window);
    if (!window.PtInRect(screenPoint))
        return FALSE;
    const GdiObject<HRGN> region(::CreateRectRgn(0, 0, 0, 0));
    // ERROR means that the window has no region, so its whole rectangle counts. A region is in
    // window coordinates: with the window's left at 100, screen x 130 is tested as 30.
    const int kind = ::GetWindowRgn(m_hWnd, region.Get());
    const BOOL inRegion =
        kind == ERROR || ::PtInRegion(region.Get(), screenPoint.x - window.left, screenPoint.y - window.top);
    if (!inRegion)
        return FALSE;
    HWND owner = ::GetParent(m_hWnd);
    if (!owner)
        return TRUE;
    POINT inOwner = screenPoint;
    ::ScreenToClient(owner, &inOwner);
    return ::ChildWindowFromPointEx(owner, inOwner, CWP_SKIPINVISIBLE) == m_hWnd;
}

void CCoolButton::Repaint()
{
    Invalidate(FALSE);
    // Paints at once instead of leaving the message queued, so m_drawnState is normally up to date
    // before the next event is compared with it.
    UpdateWindow();
}

void CCoolButton::UpdateState(CPoint screenPoint, BOOL leftDown)
{
    // Both records must be set before a Repaint, since DrawItem picks the frame from them.
    m_bLeftDown = leftDown;
    m_lastPoint = screenPoint;
    if (!IsWindowEnabled()) {
        // A disabled button shows its fourth frame and makes no sound.
        if (m_drawnState != Disabled)
            Repaint();
        return;
    }
    if (PointerOver(screenPoint)) {
        // With the capture, moves outside the window still arrive here, which is how the button
        // learns that the pointer has left.
        if (::GetCapture() != m_hWnd)
            SetCapture();
        const int wanted = leftDown ? Pressed : Hot;
        // Comparing with the drawn state plays a sound once per change, not once per move. A
        // release over the button goes from Pressed to Hot, so it plays m_hoverSound again.
        if (m_drawnState != wanted) {
            const UINT sound = leftDown ? m_pressSound : m_hoverSound;
            if (sound)
                theSoundManager.PlaySoundResource(sound);
            Repaint();
        }
        return;
    }
    // ReleaseCapture sends WM_CAPTURECHANGED, so OnCaptureChanged runs UpdateState again before it
    // returns; the test below then sees what that inner call painted.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (m_drawnState != Normal)
        Repaint();
}

namespace {
CPoint ToScreen(HWND wnd, CPoint point)
{
    ::ClientToScreen(wnd, &point);
    return point;
}
}  // namespace

void CCoolButton::OnMouseMove(UINT flags, CPoint point)
{
    UpdateState(ToScreen(m_hWnd, point), (flags & MK_LBUTTON) != 0);
    CButton::OnMouseMove(flags, point);
}

void CCoolButton::OnCaptureChanged(CWnd* wnd)
{
    if (wnd && wnd->GetSafeHwnd() == m_hWnd) {
        // Taken again by this button (its own default handling): not a loss.
        CButton::OnCaptureChanged(wnd);
        return;
    }
    // The message carries no position, so the live cursor and key are read. If the pointer is
    // still over the button, UpdateState asks for the capture again.
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    UpdateState(cursor, ::GetKeyState(VK_LBUTTON) < 0);
    CButton::OnCaptureChanged(wnd);
}

void CCoolButton::OnLButtonDown(UINT flags, CPoint point)
{
    UpdateState(ToScreen(m_hWnd, point), TRUE);
    CButton::OnLButtonDown(flags, point);
}

void CCoolButton::OnLButtonDblClk(UINT flags, CPoint point)
{
    // The second press of a double click arrives as this message instead of a button-down, so it
    // is shown as a press too.
    UpdateState(ToScreen(m_hWnd, point), TRUE);
    CButton::OnLButtonDblClk(flags, point);
}

void CCoolButton::OnLButtonUp(UINT, CPoint point)
{
    const CPoint screen = ToScreen(m_hWnd, point);
    m_bLeftDown = FALSE;
    m_lastPoint = screen;
    if (IsWindowEnabled() && PointerOver(screen)) {
        m_bClicking = TRUE;
        // A child window has no owner window, so for a control in a dialog the command goes to the
        // parent. It is posted, so this handler finishes before the command is handled.
        HWND target = ::GetWindow(m_hWnd, GW_OWNER);
        if (!target)
            target = ::GetParent(m_hWnd);
        if (target)
            ::PostMessageA(target, WM_COMMAND, m_commandId, 0);
        m_bClicking = FALSE;
    }
    UpdateState(screen, FALSE);
}

// Reports the erasing as done, so the background is not filled before each frame, which would
// flicker.
BOOL CCoolButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CCoolButton::DrawFrame(HDC dc, const RECT& rect, int state)
{
    // The alternate strip is cut with the same frame width and drawing mode, so its layout must
    // match the main strip's.
    CKOBitmap& strip = m_bUseAlt && m_altFace.GetSafeHandle() ? m_altFace : m_face;
    if (!strip.GetSafeHandle())
        return;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    // Frames lie side by side: with w 80, Pressed (2) is cut from x 160.
    const POINT src = {state * w, 0};
    const SIZE size = {w, h};
    CDC* target = CDC::FromHandle(dc);
    if (m_bShaped) {
        const POINT mask = {4 * w, 0};
        strip.DrawAt(target, rect.left, rect.top, CKOBitmap::Masked, &src, &mask, &size);
        return;
    }
    if (!m_bTransparent) {
        strip.DrawAt(target, rect.left, rect.top, 0, &src, nullptr, &size);
        return;
    }
    // The parent's pixels under the button, then the frame without its transparent colour.
    HWND parent = ::GetParent(m_hWnd);
    if (parent) {
        POINT origin = {0, 0};
        ::MapWindowPoints(m_hWnd, parent, &origin, 1);
        HDC parentDC = ::GetDC(parent);
        ::BitBlt(dc, rect.left, rect.top, w, h, parentDC, origin.x, origin.y, SRCCOPY);
        ::ReleaseDC(parent, parentDC);
    }
    const MemoryDC frameDC(dc, HBITMAP(strip));
    // Copying colour into a one-bit bitmap sets the pixels that equal the source's background
    // colour to 1, so the mask is 1 where the frame is transparent.
    const BitmapDC maskDC(dc, ::CreateBitmap(w, h, 1, 1, nullptr));
    const COLORREF oldBk = ::SetBkColor(frameDC, m_transparentColour);
    ::BitBlt(maskDC, 0, 0, w, h, frameDC, src.x, 0, SRCCOPY);
    ::SetBkColor(frameDC, oldBk);
    // Black text and white background make mask bits 0 and 1 expand to all zeros and all ones.
    // Where the mask is 1 the two XORs cancel: parent 0x0F, frame 0x35 gives 0x3A, then 0x0F
    // again. Where it is 0 the AND clears the pixel and the last XOR leaves 0x35.
    const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF oldDcBk = ::SetBkColor(dc, RGB(255, 255, 255));
    ::BitBlt(dc, rect.left, rect.top, w, h, frameDC, src.x, 0, SRCINVERT);
    ::BitBlt(dc, rect.left, rect.top, w, h, maskDC, 0, 0, SRCAND);
    ::BitBlt(dc, rect.left, rect.top, w, h, frameDC, src.x, 0, SRCINVERT);
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldDcBk);
}

void CCoolButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    // m_lastPoint starts far off the screen, so the button shows Normal until a mouse event
    // arrives.
    int state = Normal;
    if (!IsWindowEnabled())
        state = Disabled;
    else if (m_bClicking)
        state = Hot;
    else if (PointerOver(m_lastPoint))
        state = m_bLeftDown ? Pressed : Hot;
    DrawFrame(item->hDC, item->rcItem, state);
    m_drawnState = state;
}

void CCoolButton::OnTimer(UINT_PTR id)
{
    CButton::OnTimer(id);
    if (id != m_blinkTimer || !IsWindowEnabled() || m_drawnState > Hot)
        return;
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    if (!PointerOver(cursor))
        return;
    CRect client;
    GetClientRect(&client);
    HDC dc = ::GetDC(m_hWnd);
    // Drawn straight to the window without touching m_drawnState, so blinking does not disturb the
    // state tracking. The phase runs 1, 0, 1, so the hot frame comes first.
    DrawFrame(dc, client, m_blinkPhase);
    ::ReleaseDC(m_hWnd, dc);
    m_blinkPhase = 1 - m_blinkPhase;
}
