// The floating-text static and its labels (CFloatTextStatic.h).
#include "CFloatTextStatic.h"

#include <cstring>

#include "TextUtils.h"

namespace {

// Carries a text from a queue slot to a rising, fading label. FloatTextAddText copies it into the
// queue and calls ServeQueue, which passes it to StartNext once the label started last has risen
// far enough. Each timer tick serves the queue again, steps the labels and invalidates the parent
// where they moved. The timer draws nothing itself, so the parent's painting must call DrawLabels.
// Queue and labels are both used as rings: an empty first byte marks a free slot, m_idle a free
// label.
constexpr int kDefaultEndHeight = 20;
constexpr int kDefaultStartHeight = 70;
constexpr int kItemDefaultDuration = 3000;
constexpr int kStaticDefaultDuration = 7000;
constexpr int kPadding = 6;    // the plate is this much wider and higher than the text
constexpr int kTextInset = 3;  // where the text starts on the plate
constexpr int kCornerEllipse = 14;
// Out of 255, so a label starts about half opaque.
constexpr int kStartAlpha = 128;

int ClientHeight(HWND window)
{
    RECT r = {};
    ::GetClientRect(window, &r);
    return r.bottom - r.top;
}

int ClientWidth(HWND window)
{
    RECT r = {};
    ::GetClientRect(window, &r);
    return r.right - r.left;
}

// The copy belongs to the caller, so a label's font does not depend on how long the original
// handle lives. A null or unreadable handle gives null.
HFONT CopyFont(HFONT font)
{
    LOGFONTA attributes = {};
    if (!font || !::GetObjectA(font, sizeof attributes, &attributes))
        return nullptr;
    return ::CreateFontIndirectA(&attributes);
}

}  // namespace

// --- CFloatTextItem -----------------------------------------------------------------------

CFloatTextItem::CFloatTextItem() = default;

CFloatTextItem::~CFloatTextItem() { FreeDrawing(); }

void CFloatTextItem::FreeDrawing()
{
    // The selections are undone while the DC still exists, and the objects are deleted last,
    // because GDI objects must not be deleted while a DC holds them.
    m_bitmapIn.reset();
    m_fontIn.reset();
    m_memDC.reset();
    m_bitmap.Reset();
    m_font.Reset();
    m_pen.Reset();
    m_brush.Reset();
}

BOOL CFloatTextItem::Start(LPCSTR text, CWnd* parent, int endHeight, int startHeight, int centre, int duration,
                           HFONT font, COLORREF textColor, COLORREF plateColor)
{
    if (!text || !*text || !parent || !::IsWindow(parent->m_hWnd))
        return FALSE;
    const HWND parentWindow = parent->m_hWnd;
    m_text = text;
    m_parent = parent;
    m_idle = FALSE;
    m_endHeight = endHeight ? endHeight : kDefaultEndHeight;
    m_startHeight = startHeight ? startHeight : kDefaultStartHeight;
    m_centre = centre ? centre : ClientWidth(parentWindow) / 2;
    m_duration = duration ? duration : kItemDefaultDuration;
    m_textColor = textColor;
    m_plateColor = plateColor;

    // An item is used for flight after flight, so the objects of the last one go first.
    FreeDrawing();
    m_font.Reset(CopyFont(font));
    m_pen.Reset(::CreatePen(PS_SOLID, 1, m_plateColor));
    m_brush.Reset(::CreateSolidBrush(m_plateColor));
    const ClientDC parentDC(parentWindow);
    m_memDC.emplace(parentDC);
    if (!*m_memDC)
        m_memDC.reset();
    if (m_memDC) {
        m_fontIn.emplace(*m_memDC, m_font.Get());
        ::SetBkColor(*m_memDC, m_plateColor);
        ::SetTextColor(*m_memDC, m_textColor);
    }

    // The text's outline as a path gives its bounding box.
    GdiObject<HRGN> outline;
    // Between BeginPath and EndPath the text is recorded as outlines instead of being drawn, so
    // the region's box measures the glyphs themselves.
    if (m_memDC && ::BeginPath(*m_memDC)) {
        ::TextOutA(*m_memDC, 0, 0, text, int(std::strlen(text)));
        if (::EndPath(*m_memDC))
            outline.Reset(::PathToRegion(*m_memDC));
    }
    RECT box = {};
    if (outline.Get())
        ::GetRgnBox(outline.Get(), &box);
    // Back to idle, so that StartNext can use the item for a later text.
    if (!outline.Get() || !m_pen.Get() || !m_brush.Get()) {
        FreeDrawing();
        m_idle = TRUE;
        return FALSE;
    }
    CRect r(box.left, box.top, box.right + kPadding, box.bottom + kPadding);
    m_bitmap.Reset(::CreateCompatibleBitmap(parentDC, r.Width(), r.Height()));
    // Without a bitmap the flight still runs its course, but Draw skips the label.
    if (m_bitmap.Get())
        m_bitmapIn.emplace(*m_memDC, m_bitmap.Get());

    const int parentHeight = ClientHeight(parentWindow);
    // Centres the plate: a box from x 2 to 102 gives r a width of 106, and with centre 200 the
    // shift is 200 - 53 - 2 = 145, so r runs from 147 to 253. A start height of 70 in a parent 300
    // high moves it down by 210.
    r.OffsetRect(m_centre - r.Width() / 2 - r.left, parentHeight * m_startHeight / 100);
    m_current = m_previous = m_start = r;
    // One step per 100 ms and one more, so even 50 ms gives 1 step and the divisions below have no
    // zero divisor. 7000 ms gives 71 steps; rising from 70 to 20 percent of 300 pixels is 150 /
    // 71, about 2.1 pixels a step, and the alpha falls by about 1.8.
    m_steps = (m_duration + 100) / 100;
    m_risePerStep = parentHeight * (m_startHeight - m_endHeight) * 0.01 / m_steps;
    m_alphaLossPerStep = double(kStartAlpha) / m_steps;
    m_counter = 0;
    m_repaint = r;
    ::InvalidateRect(parentWindow, &r, TRUE);
    return TRUE;
}

BOOL CFloatTextItem::Step()
{
    // The call after the last step ends the flight. The label has faded to about 0 by then, so no
    // repaint is asked for.
    if (++m_counter > m_steps) {
        m_idle = TRUE;
        return FALSE;
    }
    // Counted from m_start each time, so rounding does not add up: at 2.11 pixels a step, step 10
    // is 21 pixels up, where ten rounded steps would make 20.
    m_current = m_start;
    m_current.OffsetRect(0, -int(m_counter * m_risePerStep));
    // Covers the old and the new place, so the parent also repaints what the label has just left.
    m_repaint.UnionRect(&m_previous, &m_current);
    if (m_parent && m_parent->m_hWnd)
        ::InvalidateRect(m_parent->m_hWnd, &m_repaint, TRUE);
    m_previous = m_current;
    return TRUE;
}

int CFloatTextItem::Alpha() const { return kStartAlpha - int(m_counter * m_alphaLossPerStep); }

void CFloatTextItem::Draw(HDC dc)
{
    if (m_idle || !dc || !m_memDC || !m_bitmap.Get())
        return;
    // The parent's pixels are copied in first, so outside the rounded corners the background is
    // blended with itself and the corners stay invisible.
    const HDC memDC = *m_memDC;
    const int width = m_current.Width(), height = m_current.Height();
    ::BitBlt(memDC, 0, 0, width, height, dc, m_current.left, m_current.top, SRCCOPY);
    {
        const SelectedObject penIn(memDC, m_pen.Get()), brushIn(memDC, m_brush.Get());
        ::RoundRect(memDC, 0, 0, width, height, kCornerEllipse, kCornerEllipse);
    }
    ::SetBkColor(memDC, m_plateColor);
    ::SetTextColor(memDC, m_textColor);
    ::TextOutA(memDC, kTextInset, kTextInset, m_text, m_text.GetLength());
    m_blend.SourceConstantAlpha = BYTE(Alpha());
    ::AlphaBlend(dc, m_current.left, m_current.top, width, height, memDC, 0, 0, width, height, m_blend);
}

BOOL CFloatTextItem::CanStartNext() const
{
    if (m_idle)
        return TRUE;
    const int height = m_start.Height();
    // The next label starts at about the same height, so this one must first clear its own height
    // and a gap: at height 30 it must have risen by more than 30 + 7 = 37 pixels.
    return m_start.top - m_current.top > height + (height + 5) / 5;
}

// --- CFloatTextStatic ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFloatTextStatic, CStatic)

BEGIN_MESSAGE_MAP(CFloatTextStatic, CStatic)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CFloatTextStatic::CFloatTextStatic() = default;

CFloatTextStatic::~CFloatTextStatic() = default;

BOOL CFloatTextStatic::FloatTextAddText(LPCSTR text)
{
    if (!text || !*text)
        return FALSE;
    char* slot = m_queue[m_queueWrite];
    if (slot[0])
        return FALSE;  // full
    CopyWholeCharacters(slot, kTextSize, text);
    m_queueWrite = (m_queueWrite + 1) % kQueueSlots;
    // Served at once, so a text need not wait for a tick when a label may start now. Setting the
    // timer again under the same id replaces it, so repeated calls do not pile up timers.
    ServeQueue();
    if (m_hWnd)
        SetTimer(kTimerId, kTimerMs, nullptr);
    return TRUE;
}

BOOL CFloatTextStatic::AddTextId(UINT id)
{
    CString text;
    if (!text.LoadString(id) || text.IsEmpty())
        return FALSE;
    return FloatTextAddText(text);
}

void CFloatTextStatic::SetMotion(int startHeight, int endHeight, int centre)
{
    m_startHeight = startHeight;
    m_endHeight = endHeight;
    m_centre = centre;
}

void CFloatTextStatic::SetLabelFont(HFONT font)
{
    HFONT copy = CopyFont(font);
    // A failed copy keeps the present font. Labels in flight have copies of their own and do not
    // change.
    if (!copy)
        return;
    m_font.Reset(copy);
}

BOOL CFloatTextStatic::IsFloating() const
{
    for (const CFloatTextItem& item : m_items)
        if (!item.m_idle)
            return TRUE;
    return FALSE;
}

void CFloatTextStatic::DrawLabels(HDC dc)
{
    if (!dc)
        return;
    // Begins with the label whose turn comes next, the oldest, so newer ones are painted over it:
    // with m_nextItem 3 the order is 3 to 9, then 0 to 2.
    for (int i = 0; i < kItems; ++i) m_items[(m_nextItem + i) % kItems].Draw(dc);
}

void CFloatTextStatic::ServeQueue()
{
    char* slot = m_queue[m_queueRead];
    if (!slot[0])
        return;
    // The item before m_nextItem started last. Adding kItems - 1 keeps the index from going
    // negative: 0 gives 9.
    const CFloatTextItem& latest = m_items[(m_nextItem + kItems - 1) % kItems];
    if (!latest.CanStartNext())
        return;  // the text waits
    StartNext(slot);
    // Emptied only after StartNext, which reads the text from this very slot.
    slot[0] = '\0';
    m_queueRead = (m_queueRead + 1) % kQueueSlots;
}

void CFloatTextStatic::EnsureFont()
{
    if (m_font.Get())
        return;
    LOGFONTA attributes = {};
    CWnd* parent = GetParent();
    const HFONT parentFont = parent ? HFONT(parent->SendMessage(WM_GETFONT)) : nullptr;
    // The parent's font, or else the stock one, supplies the attributes not set below, such as the
    // character set.
    if (!parentFont || !::GetObjectA(parentFont, sizeof attributes, &attributes))
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof attributes, &attributes);
    // A negative height asks for the character height, here 20 pixels, not the cell height.
    attributes.lfHeight = -20;
    attributes.lfWidth = 0;
    attributes.lfWeight = 1000;
    lstrcpynA(attributes.lfFaceName, "楷体_GB2312", LF_FACESIZE);
    m_font.Reset(::CreateFontIndirectA(&attributes));
}

BOOL CFloatTextStatic::StartNext(LPCSTR text)
{
    if (!m_hWnd)
        return FALSE;
    EnsureFont();
    // COLORREF(-1) and a duration of 0 mean not set; the defaults are stored and stay for later
    // texts.
    if (m_textColor == COLORREF(-1))
        m_textColor = RGB(255, 255, 0);
    if (m_plateColor == COLORREF(-1))
        m_plateColor = RGB(0, 0, 0);
    if (!m_duration)
        m_duration = kStaticDefaultDuration;
    CFloatTextItem& item = m_items[m_nextItem];
    if (!item.m_idle)
        return FALSE;  // all ten in flight: the text is lost
    if (!item.Start(text, GetParent(), m_endHeight, m_startHeight, m_centre, m_duration, m_font.Get(), m_textColor,
                    m_plateColor))
        return FALSE;
    SetTimer(kTimerId, kTimerMs, nullptr);
    // Moves on only after a successful start, so a failed one leaves the same item for the next
    // text.
    m_nextItem = (m_nextItem + 1) % kItems;
    return TRUE;
}

void CFloatTextStatic::OnTimer(UINT_PTR id)
{
    if (id == kTimerId) {
        // Comes before the stepping, so a label started on this tick also takes its first step on
        // it.
        ServeQueue();
        CRect repaint;
        bool floated = false;
        for (CFloatTextItem& item : m_items) {
            if (item.m_idle)
                continue;
            // Set before Step, so the timer is stopped at the earliest on the tick after the last
            // flight has ended.
            floated = true;
            if (item.Step())
                repaint.UnionRect(&repaint, &item.m_repaint);
        }
        CWnd* parent = GetParent();
        if (parent && !repaint.IsRectEmpty())
            parent->InvalidateRect(&repaint, TRUE);
        // Waiting texts keep the timer running, so they start as soon as the latest label allows.
        if (!floated && !m_queue[m_queueRead][0])
            KillTimer(kTimerId);
    }
    CStatic::OnTimer(id);
}
