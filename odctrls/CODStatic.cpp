// CODStatic: set-up, skin values, painting of background, text and frame, the mouse with its
// cursors and tips, link clicks through OpenWebAddress, sizing to the content.
#include "CODStatic.h"

#include <commctrl.h>

#include <cstring>

#include "CODMemDC.h"
#include "Exceptions.h"
#include "LinkOpener.h"
#include "MessageBox.h"
#include "ODCtrlLib.h"
#include "ODSkin.h"

IMPLEMENT_DYNCREATE(CODStatic, CStatic)

BEGIN_MESSAGE_MAP(CODStatic, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

CODStaticValues CODStatic::classValues;

namespace {
constexpr UINT kTextTimer = 1, kImageTimer = 2;
}

CODStatic::CODStatic() : values(classValues) { SetColors(values.bkStartColor, values.bkEndColor); }

CODStatic::~CODStatic()
{
    if (m_hWnd)
        DestroyWindow();
    for (HCURSOR* cursor : {&linkCursor, &normalCursor, &skinLinkCursor})
        if (*cursor)
            DestroyCursor(*cursor);
}

void CODStatic::LoadSkin()
{
    CODTxtMov::LoadSkin();
    const char* s = "ODStatic";
    CODStaticValues& v = classValues;
    v.borderColor = COLORREF(ODGetSkinInt(s, "BorderColor", int(v.borderColor)));
    v.borderWidth = ODGetSkinInt(s, "BorderWidth", v.borderWidth);
    v.bkStartColor = COLORREF(ODGetSkinInt(s, "BkStartColor", int(v.bkStartColor)));
    v.bkEndColor = COLORREF(ODGetSkinInt(s, "BkEndColor", int(v.bkEndColor)));
    v.stopOnFocus = ODGetSkinInt(s, "TxtMovStopOnFocus", v.stopOnFocus);
    v.bkMode = ODGetSkinInt(s, "BkMode", v.bkMode);
    ODGetSkinString(s, "BkImg", v.bkImageSpec, v.bkImageSpec, sizeof v.bkImageSpec);
    v.normalCursor = ODGetSkinInt(s, "NormalCursor", v.normalCursor);
    v.focusCursor = ODGetSkinInt(s, "FocusCursor", v.focusCursor);
}

void CODStatic::ApplySkin()
{
    textEngine.ApplySkin();
    const CODStaticValues& c = classValues;
    if (!flags.borderColor)
        values.borderColor = c.borderColor;
    if (!flags.borderWidth)
        values.borderWidth = c.borderWidth;
    if (!flags.bkStartColor)
        values.bkStartColor = c.bkStartColor;
    if (!flags.bkEndColor)
        values.bkEndColor = c.bkEndColor;
    if (!flags.stopOnFocus)
        values.stopOnFocus = c.stopOnFocus;
    if (!flags.bkMode)
        values.bkMode = c.bkMode;
    std::memcpy(values.bkImageSpec, c.bkImageSpec, sizeof values.bkImageSpec);
    values.normalCursor = c.normalCursor;
    values.focusCursor = c.focusCursor;
    CODBorder::SetColor(values.borderColor, 0);
    const int w = values.borderWidth;
    SetBorderWidth(nullptr, w, w, w, w);
    SetColors(values.bkStartColor, values.bkEndColor);
    LoadBkImage();
    CWnd* parent = m_hWnd ? GetParent() : nullptr;
    if (values.bkMode == 2 && parent && parent->GetSafeHwnd()) {
        RECT under = InnerRect();
        MapWindowPoints(m_hWnd, parent->GetSafeHwnd(), reinterpret_cast<POINT*>(&under), 2);
        parent->InvalidateRect(&under, TRUE);
    }
}

void CODStatic::LoadBkImage()
{
    if (values.bkMode != 1) {
        bkImage.Release();
        return;
    }
    if (imageSet)
        return;
    bkImage.Release();
    ODLoadSkinImage(values.bkImageSpec, &bkImage);
    bkImage.SetDrawMode(1);
}

BOOL CODStatic::Create(LPCSTR className, LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                       CCreateContext* context)
{
    creating = TRUE;
    const BOOL made = CWnd::Create(className ? className : "STATIC", text, style, rect, parent, id, context);
    creating = FALSE;
    if (!made)
        return FALSE;
    ApplySkin();
    SetUp();
    return TRUE;
}

void CODStatic::PreSubclassWindow()
{
    if (creating)
        return;  // Create sets the window up once it is whole
    ApplySkin();
    SetUp();
}

void CODStatic::SetUp()
{
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, ::GetWindowLongPtrA(m_hWnd, GWL_STYLE) | SS_NOTIFY);
    ODMarkControlWindow(m_hWnd, "ODStatic", kODStaticCode);
    textEngine.SetOwner(this, kTextTimer, TRUE);
    bkImage.SetOwner(this, kImageTimer, TRUE);
    InitFont();
    char buffer[1024];
    ::GetWindowTextA(m_hWnd, buffer, sizeof buffer);
    SetText(buffer);
}

void CODStatic::InitFont()
{
    LOGFONTA logical;
    ODInheritedFont(m_hWnd, &logical);
    SetTextFont(&logical);
}

LRESULT CODStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ODRegisterThemeMsg()) {
        ApplySkin();
        Repaint();
    }
    return CStatic::DefWindowProc(message, wParam, lParam);
}

BOOL CODStatic::PreTranslateMessage(MSG* msg)
{
    if (tooltip.GetSafeHwnd()) {
        tooltip.UpdateTipText(currentTip, this, 0);
        tooltip.RelayEvent(msg);
    }
    return CStatic::PreTranslateMessage(msg);
}

void CODStatic::Repaint()
{
    if (m_hWnd)
        Invalidate(TRUE);
}

int CODStatic::SetBkMode(int mode)
{
    const int previous = values.bkMode;
    values.bkMode = mode;
    flags.bkMode = TRUE;
    LoadBkImage();
    if (previous != mode)
        Repaint();
    return previous;
}

void CODStatic::SetBkColors(COLORREF start, COLORREF end)
{
    if (start != COLORREF(-1)) {
        values.bkStartColor = start;
        flags.bkStartColor = TRUE;
    }
    values.bkEndColor = end != COLORREF(-1) ? end : values.bkStartColor;
    flags.bkEndColor = TRUE;
    SetColors(values.bkStartColor, values.bkEndColor);
    Repaint();
}

void CODStatic::GetBkColors(COLORREF* start, COLORREF* end) const
{
    if (start)
        *start = values.bkStartColor;
    if (end)
        *end = values.bkEndColor;
}

BOOL CODStatic::SetStopOnFocus(BOOL stop)
{
    const BOOL previous = values.stopOnFocus;
    values.stopOnFocus = stop;
    flags.stopOnFocus = TRUE;
    if (previous != stop)
        Repaint();
    return previous;
}

void CODStatic::SetNormalCursor(HCURSOR cursor)
{
    if (normalCursor && normalCursor != cursor)
        DestroyCursor(normalCursor);
    normalCursor = cursor;
    Repaint();
}

void CODStatic::SetLinkCursor(HCURSOR cursor)
{
    if (linkCursor && linkCursor != cursor)
        DestroyCursor(linkCursor);
    linkCursor = cursor;
    Repaint();
}

RECT CODStatic::InnerRect() const
{
    RECT r = {0, 0, 0, 0};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &r);
    const RECT b = GetBorderWidth();
    r.left += b.left;
    r.top += b.top;
    r.right -= b.right;
    r.bottom -= b.bottom;
    return r;
}

void CODStatic::CaptureBackground(CDC* dc)
{
    if (m_hWnd)
        snapshot.CaptureUnder(m_hWnd, dc, InnerRect());
}

void CODStatic::DrawParentPixels(CDC* dc, const RECT& rect) { snapshot.DrawUnder(m_hWnd, dc, InnerRect(), &rect); }

void CODStatic::DrawBackground(CDC* dc, const RECT& rect)
{
    if (values.bkMode == 2) {
        DrawParentPixels(dc, rect);
    } else if (values.bkMode == 1 && !bkImage.IsEmpty()) {
        DrawParentPixels(dc, rect);
        bkImage.Draw(dc, &rect, 0);
    } else {
        CODGradient::Draw(dc, rect, 0, -1, 0);
    }
    if (HICON icon = GetIcon()) {
        DrawParentPixels(dc, rect);
        dc->DrawIcon(rect.left, rect.top, icon);
    }
}

void CODStatic::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    if (!dc.RectVisible(&client))
        return;
    CODMemDC memory(&dc, &client, FALSE);
    const RECT inner = InnerRect();
    DrawBackground(&memory, inner);
    DrawText(&memory, inner);
    DrawBorder(&memory, client);
}

void CODStatic::OnTimer(UINT_PTR id)
{
    if (id == kTextTimer)
        textEngine.OnTimer();
    else if (id == kImageTimer)
        bkImage.Tick();
    CStatic::OnTimer(id);
}

void CODStatic::OnMouseMove(UINT keys, CPoint point)
{
    if (!tracking) {
        if (values.stopOnFocus && textEngine.IsRunning())
            textEngine.Run(FALSE);
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, 0};
        TrackMouseEvent(&track);
        tracking = TRUE;
        CStatic::OnMouseMove(keys, point);
        return;
    }
    textEngine.MouseEvent(TRUE, point);
    CString link;
    if (textEngine.GetHotCellText(link, 1) && !link.IsEmpty()) {
        if (!linkCursor && !skinLinkCursor)
            skinLinkCursor = ODGetSkinCursor(values.focusCursor);  // kept, so the cursor in use is never destroyed
        const HCURSOR cursor = linkCursor ? linkCursor : skinLinkCursor;
        if (cursor && ::GetCursor() != cursor)
            ::SetCursor(cursor);
    } else if (normalCursor && ::GetCursor() != normalCursor) {
        ::SetCursor(normalCursor);
    }
    UpdateTooltipText();
    CStatic::OnMouseMove(keys, point);
}

void CODStatic::OnClicked()
{
    CString link;
    if (!textEngine.GetHotCellText(link, 1) || link.IsEmpty())
        return;
    // The text may come from a server: only web addresses are opened, nothing is run.
    if (OpenWebAddress(link)) {
        textEngine.MarkHotCellVisited();
        Repaint();
        return;
    }
    MessageBeep(0);
    CString message;
    message.Format("Unable to execute file %s\n", LPCSTR(link));
    AfxMessageBox(message, MB_OK);
}

void CODStatic::OnDestroy()
{
    CStatic::OnDestroy();
    for (HCURSOR* cursor : {&linkCursor, &normalCursor, &skinLinkCursor}) {
        if (*cursor)
            DestroyCursor(*cursor);
        *cursor = nullptr;
    }
}

LRESULT CODStatic::OnSetText(WPARAM, LPARAM text)
{
    try {
        SetText(text ? reinterpret_cast<LPCSTR>(text) : "");
    } catch (const CException&) {
        return FALSE;
    }
    Default();
    return TRUE;
}

CString CODStatic::SetTooltipText(LPCSTR text)
{
    const CString previous = defaultTip;
    defaultTip = text ? text : "";
    return previous;
}

void CODStatic::InitTooltip()
{
    if (tooltip.GetSafeHwnd()) {
        tooltip.UpdateTipText(defaultTip, this, 0);
        return;
    }
    if (!tooltip.Create(this, FALSE))
        return;
    if (tooltip.AddTool(this, defaultTip, nullptr, 0)) {
        tooltip.Activate(TRUE);
        tooltip.SendMessage(TTM_SETMAXTIPWIDTH, 0, 300);
    }
}

void CODStatic::UpdateTooltipText()
{
    if (!tooltip.GetSafeHwnd())
        return;
    CString tip;
    currentTip = textEngine.GetHotCellText(tip, 2) && !tip.IsEmpty() ? tip : defaultTip;
}

void CODStatic::SizeToContent(SIZE* out, int basis)
{
    SIZE size = {0, 0};
    if (basis == 0 && values.bkMode == 1) {
        size = bkImage.GetSize();
    } else if (basis == 1 && m_hWnd) {
        CWindowDC dc(this);
        size = textEngine.Measure(&dc);
    }
    CWnd* parent = m_hWnd ? GetParent() : nullptr;
    if (size.cx != 0 && size.cy != 0 && parent && parent->GetSafeHwnd()) {
        RECT window;
        GetWindowRect(&window);
        parent->ScreenToClient(&window);
        const RECT b = GetBorderWidth();
        MoveWindow(window.left, window.top, b.left + b.right + size.cx, b.top + b.bottom + size.cy, TRUE);
    }
    if (out) {
        RECT window = {0, 0, 0, 0};
        if (m_hWnd)
            GetWindowRect(&window);
        *out = SIZE{window.right - window.left, window.bottom - window.top};
    }
}

BOOL CALLBACK CODStatic::BroadcastMessage(HWND hwnd, LPARAM record)
{
    return ODBroadcastToMarked(hwnd, reinterpret_cast<const ODBroadcastRecord*>(record), "ODStatic", kODStaticCode,
                               TRUE);
}

BOOL CALLBACK CODStatic::BroadcastChildMessage(HWND hwnd, LPARAM record)
{
    return ODBroadcastToMarked(hwnd, reinterpret_cast<const ODBroadcastRecord*>(record), "ODStatic", kODStaticCode,
                               FALSE);
}

void ODPlacePictureAndMessage(CODStatic& picture, CODStatic& message, LPCSTR markup, SIZE* pictureSize,
                              SIZE* messageSize)
{
    picture.SetText("");
    picture.SetBorderWidth(nullptr, 0, 0, 0, 0);
    picture.SetBkMode(1);
    message.SetBorderWidth(nullptr, 0, 0, 0, 0);
    message.SetBkMode(2);
    message.GetTextEngine().SetMarkup(markup);
    SIZE p = {0, 0}, m = {0, 0};
    picture.SizeToContent(&p, 0);
    message.SizeToContent(&m, 1);
    picture.MoveWindow(10, 10, p.cx, p.cy);
    message.MoveWindow(p.cx + 20, p.cy > m.cy ? 10 + (p.cy - m.cy) / 2 : 10, m.cx, m.cy);
    *pictureSize = p;
    *messageSize = m;
}
