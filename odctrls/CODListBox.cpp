// CODListBox: items, geometry, painting, mouse and keys. Rests on CODScrollCtrl, the scroll
// container's bars, CKOImageList and ODSkin.
#include "CODListBox.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "CImageList.h"
#include "CSBContainerWnd.h"
#include "GdiObjects.h"
#include "KOImageList.h"
#include "ODCtrlLib.h"
#include "ODSkin.h"

namespace {

int CompareTexts(const void* a, const void* b)
{
    const auto* first = *static_cast<const ODListBoxItem* const*>(a);
    const auto* second = *static_cast<const ODListBoxItem* const*>(b);
    if (!first || !second)
        return 0;
    return lstrcmpA(first->text ? first->text : "", second->text ? second->text : "");
}

}  // namespace

IMPLEMENT_DYNCREATE(CODListBox, CODScrollCtrl)

BEGIN_MESSAGE_MAP(CODListBox, CODScrollCtrl)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

// The system's colours need no window, so they can be the built-in values.
COLORREF CODListBox::colorNormalBk = ::GetSysColor(COLOR_WINDOW);
COLORREF CODListBox::colorSelBk = ::GetSysColor(COLOR_HIGHLIGHT);
COLORREF CODListBox::colorNormalText = ::GetSysColor(COLOR_WINDOWTEXT);
COLORREF CODListBox::colorSelText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
COLORREF CODListBox::colorHotText = 0xFF0000;

CODListBox::CODListBox()
    : normalBk(colorNormalBk),
      highlightBk(colorSelBk),
      normalText(colorNormalText),
      highlightText(colorSelText),
      hotText(colorHotText)
{
    RegisterScrollClass(CODListBox::GetClassName());
}

CODListBox::~CODListBox()
{
    if (m_hWnd)
        DestroyWindow();
}

LPCSTR CODListBox::GetClassName() const { return "ODListBox"; }

void CODListBox::LoadSkin()
{
    const char* s = "ODListBox";
    colorNormalBk = ODGetSkinColor(s, "ColorNormalBk", colorNormalBk);
    colorSelBk = ODGetSkinColor(s, "ColorSelBk", colorSelBk);
    colorNormalText = ODGetSkinColor(s, "ColorNormalText", colorNormalText);
    colorSelText = ODGetSkinColor(s, "ColorSelText", colorSelText);
    colorHotText = ODGetSkinColor(s, "ColorHotText", colorHotText);
}

void CODListBox::ApplySkin()
{
    normalBk = colorNormalBk;
    highlightBk = colorSelBk;
    normalText = colorNormalText;
    highlightText = colorSelText;
    hotText = colorHotText;
    if (m_hWnd)
        Invalidate(TRUE);
}

LRESULT CODListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ODRegisterThemeMsg()) {
        LoadSkin();
        ApplySkin();
        Invalidate(TRUE);
    }
    return CODNcMgrWnd::DefWindowProc(message, wParam, lParam);
}

void CODListBox::MeasureItem(MEASUREITEMSTRUCT*) {}

void CODListBox::DrawItem(DRAWITEMSTRUCT*) {}

BOOL CODListBox::OwnerDrawVariable() const { return m_hWnd && (GetStyle() & LBS_OWNERDRAWVARIABLE); }

int CODListBox::OnCreate(LPCREATESTRUCTA cs)
{
    if (CODScrollCtrl::OnCreate(cs) == -1)
        return -1;
    ApplySkin();
    RECT client;
    GetClientRect(&client);
    pageSize = {client.right, client.bottom};
    lineSize = {14, 14};
    // An owner-drawn fixed list takes the height its subclass measures; 12 when it gives none.
    int measured = 0;
    if (cs->style & LBS_OWNERDRAWFIXED) {
        MEASUREITEMSTRUCT m = {};
        m.CtlType = ODT_LISTBOX;
        MeasureItem(&m);
        measured = int(m.itemHeight);
    }
    SetScrollSizes(MM_TEXT, {0, 0}, pageSize, lineSize);
    font = {};
    font.lfHeight = -12;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = GB2312_CHARSET;
    font.lfOutPrecision = OUT_STROKE_PRECIS;
    font.lfClipPrecision = CLIP_STROKE_PRECIS;
    font.lfQuality = DRAFT_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH;
    lstrcpynA(font.lfFaceName, "宋体", LF_FACESIZE);
    itemHeight = measured > 0 ? measured : 12;
    ODMarkControlWindow(m_hWnd, "ODListBox", kPropertyCode);
    return 0;
}

int CODListBox::ItemTop(int index) const
{
    if (!OwnerDrawVariable())
        return index * itemHeight;
    int y = 0;
    for (int i = 0; i < index && i < GetCount(); ++i) y += items[size_t(i)]->record.height;
    return y;
}

int CODListBox::TotalHeight() const { return ItemTop(GetCount()); }

void CODListBox::UpdateSizes() { SetScrollSizes(MM_TEXT, {GetTotalSize().cx, TotalHeight()}, pageSize, lineSize); }

int CODListBox::Measure(int index, DWORD_PTR itemData)
{
    MEASUREITEMSTRUCT m = {};
    m.CtlType = ODT_LISTBOX;
    m.itemID = UINT(index);
    m.itemData = itemData;
    MeasureItem(&m);
    return int(m.itemHeight);
}

int CODListBox::InsertItem(int index, const ODListBoxItem* item)
{
    if (!item)
        return -1;
    std::unique_ptr<Stored> stored(new (std::nothrow) Stored);
    if (!stored)
        return -1;
    stored->record = *item;
    stored->record.state = 0;
    stored->hasText = (item->mask & kMaskText) != 0;
    const int at = index <= 0 ? 0 : (index >= GetCount() ? GetCount() : index);
    try {
        if (stored->hasText)
            stored->text = item->text ? item->text : "";
        if (items.size() == items.capacity())
            items.reserve(items.capacity() + 10);
        items.insert(items.begin() + at, std::move(stored));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    Stored& s = *items[size_t(at)];
    s.record.text = s.hasText ? s.text.data() : nullptr;
    if (OwnerDrawVariable())
        s.record.height = Measure(at, s.record.itemData);
    UpdateSizes();
    return at;
}

int CODListBox::AddString(LPCSTR text, DWORD_PTR itemData)
{
    ODListBoxItem item = {0, const_cast<LPSTR>(text), itemData, 0, kMaskText, -1, 0};
    return InsertItem(GetCount(), &item);
}

int CODListBox::InsertString(int index, LPCSTR text)
{
    ODListBoxItem item = {0, const_cast<LPSTR>(text), 0, 0, kMaskText, -1, 0};
    return InsertItem(index, &item);
}

int CODListBox::DeleteString(int index)
{
    if (!Valid(index))
        return -1;
    items.erase(items.begin() + index);
    if (index == anchorItem)
        anchorItem = -1;
    UpdateSizes();
    return GetCount();
}

void CODListBox::ResetContent()
{
    if (items.empty())
        return;
    items.clear();
    SetScrollSizes(MM_TEXT, {0, 0}, pageSize, lineSize);
}

BOOL CODListBox::GetItem(int index, ODListBoxItem* out) const
{
    if (!Valid(index) || !out)
        return FALSE;
    *out = items[size_t(index)]->record;
    return TRUE;
}

void CODListBox::GetText(int index, CString& out) const
{
    out = Valid(index) ? items[size_t(index)]->text.c_str() : "";
}

void CODListBox::SetItemText(int index, LPCSTR text)
{
    if (!Valid(index) || !text)
        return;
    Stored& s = *items[size_t(index)];
    s.text = text;
    s.hasText = true;
    s.record.text = s.text.data();
    if (m_hWnd)
        Invalidate(TRUE);
}

DWORD_PTR CODListBox::GetItemData(int index) const { return Valid(index) ? items[size_t(index)]->record.itemData : 0; }

BOOL CODListBox::SetItemData(int index, DWORD_PTR data)
{
    if (!Valid(index))
        return FALSE;
    items[size_t(index)]->record.itemData = data;
    return TRUE;
}

int CODListBox::GetItemHeight(int index) const
{
    if (OwnerDrawVariable())
        return Valid(index) ? items[size_t(index)]->record.height : 0;
    return itemHeight;
}

void CODListBox::SetItemHeight(int index, int height)
{
    if (!Valid(index))
        return;
    if (OwnerDrawVariable()) {
        items[size_t(index)]->record.height = height;
    } else {
        itemHeight = height;
        lineSize.cy = height;
    }
    UpdateSizes();
}

void CODListBox::GetItemRect(int index, RECT* out) const
{
    if (!out)
        return;
    RECT client = {0, 0, 0, 0};
    if (m_hWnd)
        GetClientRect(&client);
    out->left = client.left;
    out->right = horizontalExtent > 0 ? client.left + horizontalExtent : client.right;
    out->top = client.top + ItemTop(index);
    out->bottom = out->top + GetItemHeight(index);
}

RECT CODListBox::VisibleBand()
{
    RECT band;
    GetClientRect(&band);
    const POINT scroll = GetDeviceScrollPosition();
    ::OffsetRect(&band, scroll.x, scroll.y);
    return band;
}

BOOL CODListBox::IsItemVisible(int index, RECT* out, BOOL partly)
{
    RECT r;
    GetItemRect(index, &r);
    if (out)
        *out = r;
    const POINT scroll = GetDeviceScrollPosition();
    ::OffsetRect(&r, -scroll.x, -scroll.y);
    RECT client;
    GetClientRect(&client);
    if (r.bottom <= client.top || r.right <= client.left || r.left >= client.right || r.top >= client.bottom)
        return FALSE;
    if (partly)
        return TRUE;
    return r.top >= client.top && r.left >= client.left && r.right <= client.right && r.bottom <= client.bottom;
}

int CODListBox::ItemFromPoint(int x, int y)
{
    const POINT scroll = GetDeviceScrollPosition();
    x += scroll.x;
    y += scroll.y;
    // The first item that ends below the point; item rectangles hold their top edge only.
    int low = 0, high = GetCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        RECT r;
        GetItemRect(middle, &r);
        if (r.bottom <= y)
            low = middle + 1;
        else
            high = middle;
    }
    if (low >= GetCount())
        return -1;
    RECT r;
    GetItemRect(low, &r);
    const POINT p = {x, y};
    return ::PtInRect(&r, p) ? low : -1;
}

int CODListBox::GetTopIndex()
{
    const RECT band = VisibleBand();
    int low = 0, high = GetCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        RECT r;
        GetItemRect(middle, &r);
        if (r.bottom <= band.top)
            low = middle + 1;
        else
            high = middle;
    }
    topIndex = (low < GetCount() && IsItemVisible(low, nullptr, TRUE)) ? low : -1;
    return topIndex;
}

void CODListBox::SetTopIndex(int index)
{
    if (!Valid(index))
        return;
    int y = ItemTop(index);
    CWnd* parent = GetParent();
    if (IsSBContainerWnd(parent) && !static_cast<CSBContainerWnd*>(parent)->IsVertBarVisible())
        y = 0;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = y;
    SetScrollInfo(SB_VERT, &info, TRUE);
    Invalidate(FALSE);
}

int CODListBox::GetCurSel() const
{
    for (int i = 0; i < GetCount(); ++i)
        if (items[size_t(i)]->record.state & kSelected)
            return i;
    return -1;
}

void CODListBox::ClearSelection()
{
    for (auto& s : items) s->record.state &= ~kSelected;
}

void CODListBox::Notify(UINT code)
{
    if (!notifyParent || !m_hWnd)
        return;
    const HWND parent = ::GetParent(m_hWnd);
    if (parent)
        ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), LPARAM(m_hWnd));
}

int CODListBox::SetCurSel(int index)
{
    if (m_hWnd && (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)))
        return -1;
    if (!Valid(index))
        return -1;
    ClearSelection();
    items[size_t(index)]->record.state |= kSelected;
    Notify(LBN_SELCHANGE);
    if (m_hWnd)
        Invalidate(FALSE);
    return index;
}

BOOL CODListBox::SetSel(int index, BOOL select)
{
    if (!Valid(index))
        return FALSE;
    UINT& state = items[size_t(index)]->record.state;
    state = select ? (state | kSelected) : (state & ~kSelected);
    if (m_hWnd)
        Invalidate(FALSE);
    return TRUE;
}

int CODListBox::GetSelCount() const
{
    int n = 0;
    for (const auto& s : items) n += (s->record.state & kSelected) ? 1 : 0;
    return n;
}

int CODListBox::GetSelItems(int maximum, int* out) const
{
    int n = 0;
    for (int i = 0; i < GetCount() && n < maximum && out; ++i)
        if (items[size_t(i)]->record.state & kSelected)
            out[n++] = i;
    return n;
}

int CODListBox::FindStringExact(int start, LPCSTR text) const
{
    if (!text)
        return -1;
    for (int i = start < -1 ? 0 : start + 1; i < GetCount(); ++i) {
        const Stored& s = *items[size_t(i)];
        if (s.hasText && std::strcmp(s.text.c_str(), text) == 0)
            return i;
    }
    return -1;
}

int CODListBox::SelectString(int start, LPCSTR text)
{
    const int found = FindStringExact(start, text);
    if (found >= 0)
        SetSel(found, TRUE);
    return found;
}

void CODListBox::Sort(int (*compare)(const void*, const void*))
{
    if (items.size() < 2)
        return;
    // The records are sorted as pointers; the stored items follow their records.
    std::vector<ODListBoxItem*> records;
    for (auto& s : items) records.push_back(&s->record);
    std::qsort(records.data(), records.size(), sizeof(ODListBoxItem*), compare ? compare : CompareTexts);
    std::vector<std::unique_ptr<Stored>> sorted;
    sorted.reserve(items.capacity());
    for (ODListBoxItem* record : records)
        for (auto& s : items)
            if (s && &s->record == record) {
                sorted.push_back(std::move(s));
                break;
            }
    items.swap(sorted);
    if (m_hWnd && IsWindowVisible())
        Invalidate(TRUE);
}

void CODListBox::SetHorizontalExtent(int width)
{
    horizontalExtent = width;
    SetScrollSizes(MM_TEXT, {width, GetTotalSize().cy}, pageSize, lineSize);
}

int CODListBox::SetTextIndent(int indent)
{
    const int previous = textIndent;
    textIndent = indent;
    return previous;
}

void CODListBox::SetFont(CFont* newFont, BOOL repaint)
{
    if (!newFont || !newFont->GetLogFont(&font))
        return;
    if (repaint) {
        itemHeight = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
        if (m_hWnd)
            Invalidate(FALSE);
    }
}

void CODListBox::GetLogFont(LOGFONTA* out) const
{
    if (out)
        *out = font;
}

int CODListBox::GetTextWidth(int index)
{
    if (!Valid(index) || items[size_t(index)]->text.empty() || !m_hWnd)
        return 0;
    const std::string& text = items[size_t(index)]->text;
    CFont f;
    f.CreateFontIndirect(&font);
    CClientDC dc(this);
    dc.SelectObject(&f);
    return dc.GetTextExtent(text.c_str(), int(text.size())).cx;
}

void CODListBox::SetImageList(CImageList* list)
{
    if (!imageList)
        imageList = std::make_unique<CKOImageList>();
    else
        imageList->Clear();
    if (list)
        imageList->CreateFromImageList(list);
    if (m_hWnd)
        Invalidate(TRUE);
}

COLORREF CODListBox::SetColour(COLORREF& field, COLORREF colour, BOOL repaint)
{
    const COLORREF previous = field;
    if (colour != field) {
        field = colour;
        if (repaint && m_hWnd)
            Invalidate(TRUE);
    }
    return previous;
}

COLORREF CODListBox::SetNormalBkColor(COLORREF c, BOOL repaint) { return SetColour(normalBk, c, repaint); }
COLORREF CODListBox::SetHighlightBkColor(COLORREF c, BOOL repaint) { return SetColour(highlightBk, c, repaint); }
COLORREF CODListBox::SetNormalTextColor(COLORREF c, BOOL repaint) { return SetColour(normalText, c, repaint); }
COLORREF CODListBox::SetHighlightTextColor(COLORREF c, BOOL repaint) { return SetColour(highlightText, c, repaint); }
COLORREF CODListBox::SetHotTextColor(COLORREF c, BOOL repaint) { return SetColour(hotText, c, repaint); }

void CODListBox::OnSize(UINT type, int cx, int cy)
{
    CODScrollCtrl::OnSize(type, cx, cy);
    if (!OwnerDrawVariable())
        return;
    RECT client;
    GetClientRect(&client);
    if (client.right == lastWidth)
        return;
    lastWidth = client.right;
    for (int i = 0; i < GetCount(); ++i) {
        items[size_t(i)]->record.height = 0;
        items[size_t(i)]->record.height = Measure(i, items[size_t(i)]->record.itemData);
    }
    pageSize = {client.right, client.bottom};
    UpdateSizes();
}

void CODListBox::OnDraw(CDC* dc)
{
    if (!redraw)
        return;
    const COLORREF oldText = dc->GetTextColor();
    dc->SetBkMode(TRANSPARENT);
    if (m_hWnd && (GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)))
        DrawOwnerDrawn(dc);
    else
        DrawPlain(dc);
    dc->SetTextColor(oldText);
}

void CODListBox::DrawOwnerDrawn(CDC* dc)
{
    DRAWITEMSTRUCT whole = {};
    whole.CtlType = ODT_LISTBOX;
    whole.CtlID = UINT(GetDlgCtrlID());
    whole.itemAction = ODA_DRAWENTIRE;
    whole.hwndItem = m_hWnd;
    whole.hDC = *dc;
    whole.rcItem = VisibleBand();
    if (horizontalExtent > 0)
        whole.rcItem.right = whole.rcItem.left + horizontalExtent;
    DrawItem(&whole);
    RECT r;
    for (int i = GetTopIndex(); i >= 0 && i < GetCount() && IsItemVisible(i, &r, TRUE); ++i) {
        DRAWITEMSTRUCT one = whole;
        one.itemAction = ODA_SELECT;
        one.itemID = UINT(i);
        one.rcItem = r;
        one.itemData = items[size_t(i)]->record.itemData;
        one.itemState =
            ((items[size_t(i)]->record.state & kSelected) ? ODS_SELECTED : 0) | (i == hotItem ? ODS_HOTLIGHT : 0);
        DrawItem(&one);
    }
}

void CODListBox::DrawPlain(CDC* dc)
{
    const RECT band = VisibleBand();
    if (HasBkImage())
        DrawBkImage(dc, &band);
    else if (normalBk != CLR_INVALID)
        dc->FillSolidRect(&band, normalBk);
    CFont f;
    f.CreateFontIndirect(&font);
    CFont* oldFont = dc->SelectObject(&f);
    RECT r;
    for (int i = GetTopIndex(); i >= 0 && i < GetCount() && IsItemVisible(i, &r, TRUE); ++i) {
        const Stored& s = *items[size_t(i)];
        r.left += textIndent;
        RECT fill = r;
        if ((s.record.mask & kMaskImage) && imageList) {
            imageList->Draw(dc, s.record.image, r.left, r.top,
                            (s.record.state & kSelected) ? UINT(CKOImageList::kHighlightLight) : 0u);
            const int w = imageList->GetCellSize().cx;
            if (s.record.imagePosition == 0) {
                fill.left = r.left + w;
                r.left += w + 2;
            } else {
                fill.left += w;
            }
        }
        if (!(s.record.mask & kMaskText))
            continue;
        const bool hot = i == hotItem;
        const COLORREF back = hot ? highlightBk : normalBk;
        if (back != CLR_INVALID)
            dc->FillSolidRect(&fill, back);
        dc->SetTextColor(hot ? highlightText : normalText);
        dc->DrawText(s.text.c_str(), int(s.text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (oldFont)
        dc->SelectObject(oldFont);
}

void CODListBox::OnMouseMove(UINT, CPoint point)
{
    Default();
    const int hit = ItemFromPoint(point.x, point.y);
    if (hit == hotItem)
        return;
    hotItem = hit;
    if (Valid(hit)) {
        ClearSelection();
        items[size_t(hit)]->record.state |= kSelected;
    }
    Invalidate(FALSE);
}

void CODListBox::OnLButtonDown(UINT, CPoint point)
{
    Default();
    SetFocus();
    const int hit = ItemFromPoint(point.x, point.y);
    if (!Valid(hit)) {
        Invalidate(FALSE);
        return;
    }
    const DWORD style = GetStyle();
    UINT& state = items[size_t(hit)]->record.state;
    if (style & LBS_MULTIPLESEL) {
        state ^= kSelected;
    } else if (style & LBS_EXTENDEDSEL) {
        if (::GetAsyncKeyState(VK_CONTROL) < 0) {
            state ^= kSelected;
            anchorItem = hit;
        } else if (::GetAsyncKeyState(VK_SHIFT) < 0) {
            ClearSelection();
            const int anchor = anchorItem < 0 ? 0 : (anchorItem >= GetCount() ? GetCount() - 1 : anchorItem);
            const int from = anchor < hit ? anchor : hit, to = anchor < hit ? hit : anchor;
            for (int i = from; i <= to; ++i) items[size_t(i)]->record.state |= kSelected;
        } else {
            ClearSelection();
            state = kSelected;
            anchorItem = hit;
        }
    } else {
        ClearSelection();
        state = kSelected;
    }
    Notify(kClickCode);
    Notify(LBN_SELCHANGE);
    Invalidate(FALSE);
}

void CODListBox::OnLButtonDblClk(UINT, CPoint)
{
    Notify(LBN_DBLCLK);
    Default();
}

void CODListBox::OnKeyDown(UINT key, UINT, UINT)
{
    Default();
    const int current = GetCurSel();
    ClearSelection();
    int next = current, step = 0;
    if (key == VK_UP) {
        next = current - 1;
        step = -2;
    } else if (key == VK_DOWN) {
        next = current + 1;
        step = 2;
    }
    if (items.empty())
        return;
    if (next < 0)
        next = GetCount() - 1;
    else if (next >= GetCount())
        next = 0;
    hotItem = next;
    items[size_t(next)]->record.state |= kSelected;
    if (!IsItemVisible(next, nullptr, TRUE)) {
        int y;
        if (next == 0)
            y = 0;
        else if (next == GetCount() - 1)
            y = GetItemHeight(next) * next;
        else
            y = GetScrollPos(SB_VERT) + GetItemHeight(next) * step;
        const int limit = GetScrollLimit(SB_VERT);
        y = y > limit ? limit : y;
        SetScrollPos(SB_VERT, y < 0 ? 0 : y, TRUE);
    }
    Invalidate(FALSE);
    if (next != current)
        Notify(LBN_SELCHANGE);
}

UINT CODListBox::OnGetDlgCode() { return UINT(Default()) | DLGC_WANTARROWS; }
