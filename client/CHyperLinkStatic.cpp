// Drawing, hovering and opening of the hyperlink static.
#include "CHyperLinkStatic.h"

#include <cstring>

#include "FileBytes.h"
#include "GdiHandles.h"
#include "LinkOpener.h"
#include "LinkText.h"

// Lays out the window text with its links and opens the link under the mouse on a click. A paint
// with m_collect set gathers one record per link drawn, and later paints only refresh the
// rectangles. OnNcHitTest finds the pointer in those records, starts the hover and takes the
// capture; OnMouseMove or a lost capture ends it. OnLButtonDown acts only during a hover, so links
// work only once a paint has recorded them.
IMPLEMENT_DYNAMIC(CHyperLinkStatic, CStatic)

BEGIN_MESSAGE_MAP(CHyperLinkStatic, CStatic)
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
    ON_WM_MOUSEMOVE()
    ON_WM_CAPTURECHANGED()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {
const UINT kHandCursorId = 29710;
const int kMaxText = 1024;
}  // namespace

CHyperLinkStatic::~CHyperLinkStatic()
{
    if (m_handCursor)
        ::DestroyCursor(m_handCursor);
}

void CHyperLinkStatic::PreSubclassWindow()
{
    // A static control sees the mouse only with SS_NOTIFY.
    ModifyStyle(0, SS_NOTIFY);
}

void CHyperLinkStatic::EnsureHandCursor()
{
    if (m_handCursor)
        return;
    HMODULE module = AfxGetResourceHandle();
    const ResourceBytes bytes =
        ResourceBytesOf(module, ::FindResourceA(module, MAKEINTRESOURCEA(kHandCursorId), "HANDCURSOR"));
    // A 32 by 32 one-bit plane takes 128 bytes, so two need 256; the second half is passed as the
    // AND plane, the first as the XOR plane. Without the data m_handCursor stays null, and
    // hovering works without a cursor change.
    if (!bytes.data || bytes.size < 256)
        return;
    m_handCursor = ::CreateCursor(AfxGetInstanceHandle(), 6, 0, 32, 32, bytes.data + 128, bytes.data);
}

void CHyperLinkStatic::RecordLink(int index, const RECT& r, const std::string& address)
{
    if (m_collect) {
        HyperLinkRecord record = {};
        // Cuts a long address to the size of the field and still ends it with a NUL.
        lstrcpynA(record.address, address.c_str(), int(sizeof record.address));
        try {
            m_links.push_back(record);
        } catch (const std::bad_alloc&) {
            return;  // drawn, not clickable
        }
    }
    // A later paint may draw a link that has no record; there is nothing to refresh for it.
    if (index >= LinkCount())
        return;
    HyperLinkRecord& record = m_links[size_t(index)];
    record.left = r.left;
    record.top = r.top;
    record.right = r.right;
    record.bottom = r.bottom;
}

void CHyperLinkStatic::OnPaint()
{
    CPaintDC paint(this);
    HDC dc = paint.m_hDC;
    CWnd* parent = GetParent();
    HFONT font = HFONT((parent ? parent : this)->SendMessage(WM_GETFONT));
    const SelectedObject fontIn(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    if (m_collect)
        EnsureHandCursor();

    char text[kMaxText + 1] = {};
    const int length = GetWindowText(text, sizeof text);
    RECT client;
    GetClientRect(&client);
    int x = 0, y = 0, lineHeight = 0, linkIndex = 0;
    for (int pos = 0; pos < length;) {
        int next = pos + 1;
        const LinkUnit unit = ReadLinkUnit(text, length, pos, &next);
        pos = next;
        if (unit.kind == LinkUnit::LineBreak) {
            // Uses the height of the unit measured last, so a break before any text moves down by
            // only 2 pixels.
            y += lineHeight + 2;
            x = 0;
            continue;
        }
        if (unit.kind == LinkUnit::Hidden)
            continue;
        // A unit without text is measured as a blank, so it still gives a line height and advances
        // x.
        SIZE size = {};
        ::GetTextExtentPoint32A(dc, unit.length ? text + unit.start : " ", unit.length ? unit.length : 1, &size);
        lineHeight = size.cy;
        // A line must fit with its 2-pixel gap, or drawing stops: with height 16 and a client
        // height of 40, lines at y 0 and 18 fit, but one at 36 would need 54.
        if (y + size.cy + 2 > client.bottom)
            break;
        // A unit too wide for the rest of the line moves to the next one whole; it is not split.
        if (x + size.cx > client.right) {
            y += size.cy + 2;
            x = 0;
            if (y + size.cy + 2 > client.bottom)
                break;
        }
        const bool link = unit.kind == LinkUnit::Link;
        ::SetTextColor(dc, link ? m_linkColour : m_textColour);
        ::TextOutA(dc, x, y, text + unit.start, unit.length);
        if (link) {
            // Reaches 2 pixels below the text and includes the underline: text of height 16 at y
            // 18 gives a bottom of 36 and a line at y 34.
            const RECT r = {x, y, x + size.cx, y + size.cy + 2};
            // Declared before its selection, so it is deselected before it is deleted.
            const GdiObject<HPEN> pen(::CreatePen(PS_SOLID, 1, m_linkColour));
            const SelectedObject penIn(dc, pen.Get());
            ::MoveToEx(dc, r.left, r.bottom - 2, nullptr);
            ::LineTo(dc, r.right, r.bottom - 2);
            RecordLink(linkIndex++, r, unit.address);
        }
        x += size.cx;
    }
    m_collect = false;
}

LRESULT CHyperLinkStatic::OnNcHitTest(CPoint point)
{
    const LRESULT answer = Default();
    // During a hover OnMouseMove watches for the end, so the records are not searched again.
    if (m_hovering)
        return answer;
    POINT local = point;
    ScreenToClient(&local);
    for (int i = 0; i < LinkCount(); ++i) {
        const HyperLinkRecord& r = m_links[size_t(i)];
        const RECT rect = {r.left, r.top, r.right, r.bottom};
        if (!::PtInRect(&rect, local))
            continue;
        m_hovering = true;
        m_hoverLink = i;
        if (m_handCursor)
            m_previousCursor = ::SetCursor(m_handCursor);
        // Keeps the moves coming after the pointer has left the control, so OnMouseMove can notice
        // it.
        SetCapture();
        break;
    }
    return answer;
}

void CHyperLinkStatic::EndHover()
{
    m_hovering = false;
    if (m_previousCursor)
        ::SetCursor(m_previousCursor);
    // Cleared, so a second call does not set the cursor again.
    m_previousCursor = nullptr;
}

void CHyperLinkStatic::OnMouseMove(UINT flags, CPoint point)
{
    CStatic::OnMouseMove(flags, point);
    if (!m_hovering || m_hoverLink < 0 || m_hoverLink >= LinkCount())
        return;
    const HyperLinkRecord& r = m_links[size_t(m_hoverLink)];
    const RECT rect = {r.left, r.top, r.right, r.bottom};
    const POINT p = point;
    if (::PtInRect(&rect, p))
        return;
    // Comes first because ReleaseCapture sends WM_CAPTURECHANGED, and OnCaptureChanged calls
    // EndHover again; by then there is nothing left to restore.
    EndHover();
    ::ReleaseCapture();
}

void CHyperLinkStatic::OnCaptureChanged(CWnd* wnd)
{
    EndHover();
    CStatic::OnCaptureChanged(wnd);
}

void CHyperLinkStatic::OnLButtonDown(UINT flags, CPoint point)
{
    // The text may come from a server: only web addresses are opened.
    if (m_hovering && m_hoverLink >= 0 && m_hoverLink < LinkCount())
        OpenWebAddress(m_links[size_t(m_hoverLink)].address);
    CStatic::OnLButtonDown(flags, point);
}
