// The item bar: its skin, painting, focus reports and the queue changes that repaint it.
#include "ZurizPropBar.h"

#include <cstdio>

#include "GameImages.h"
#include "GdiHandles.h"
#include "MessageFunctions.h"
#include "SkinImages.h"
#include "SkinValues.h"

// Shows an item queue inside a subclassed button. LoadSkin supplies the images and rectangles that
// painting needs; after that each queue override changes the base queue and invalidates the
// window, and OnPaint reads the queue afresh. Mouse and key messages are caught before the button
// sees them, and focus changes go straight to the parent.
IMPLEMENT_DYNAMIC(CZurizPropBar, CButton)

BEGIN_MESSAGE_MAP(CZurizPropBar, CButton)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {

constexpr char kSource[] = "ZurizPropBar";
constexpr COLORREF kNameColour = RGB(65, 240, 209);
constexpr COLORREF kDescriptionColour = RGB(163, 214, 244);

}  // namespace

int CZurizPropBar::LoadSkin(CPackFile* package, CIniFile* ini)
{
    LoadSkinImage(package, SkinValue(ini, "PropBar", "Back").c_str(), &m_back, kSource, __LINE__, __LINE__);
    // The index is the item id, so id 2 reads prop02. Entries 0 and 1 stay unloaded, which
    // ShowsItem matches by refusing those ids.
    for (int id = 2; id < kItemIcons; ++id) {
        char key[16];
        std::snprintf(key, sizeof key, "prop%02d", id);
        LoadSkinImage(package, SkinValue(ini, "PropBar", key).c_str(), &m_icons[id], kSource, __LINE__, __LINE__);
    }
    ParseIntList(SkinValue(ini, "PropBar", "PropNameRect").c_str(), &m_nameRect, ',');
    for (int slot = 0; slot < kSlots; ++slot) {
        char key[16];
        std::snprintf(key, sizeof key, "proppos%d", slot + 1);
        ParseIntList(SkinValue(ini, "PropBar", key).c_str(), &m_slotRects[slot], ',');
    }
    return 1;
}

void CZurizPropBar::Changed()
{
    // The queue can change while no window is attached; the next paint then shows its contents
    // anyway.
    if (m_hWnd)
        Invalidate(TRUE);
}

int CZurizPropBar::Push(uint32_t id)
{
    // The qualified call is needed: a plain Push would call this override again without end.
    const int result = CPropQueue::Push(id);
    Changed();
    return result;
}

int CZurizPropBar::Remove(uint32_t id)
{
    const int result = CPropQueue::Remove(id);
    Changed();
    return result;
}

void CZurizPropBar::Clear()
{
    CPropQueue::Clear();
    Changed();
}

void CZurizPropBar::PopBack()
{
    CPropQueue::PopBack();
    Changed();
}

void CZurizPropBar::PopFront()
{
    CPropQueue::PopFront();
    Changed();
}

void CZurizPropBar::Rotate()
{
    CPropQueue::Rotate();
    Changed();
}

LRESULT CZurizPropBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    // Returning here keeps the button from going into its pressed state, so a click only moves the
    // focus.
    case WM_LBUTTONDBLCLK: ::SetFocus(m_hWnd); return 0;
    case WM_KEYDOWN: return 0;
    default: return CButton::WindowProc(message, wParam, lParam);
    }
}

void CZurizPropBar::TellParent(UINT message)
{
    CWnd* parent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    if (!parent)
        return;
    // The record lives on the stack and only its message is set; the parent gets it in a direct
    // call, not through the queue. A parent without a permanent MFC object is told nothing.
    MSG record = {};
    record.message = message;
    parent->PreTranslateMessage(&record);
}

void CZurizPropBar::OnSetFocus(CWnd*)
{
    Default();
    TellParent(WM_PROPBAR_FOCUS);
}

void CZurizPropBar::OnKillFocus(CWnd*)
{
    Default();
    TellParent(WM_PROPBAR_BLUR);
}

POINT CZurizPropBar::IconPoint(const RECT& slot, int iconWidth, int iconHeight)
{
    // A slot from 10 to 50 with an icon 32 wide gives 10 + (40 - 32) / 2 = 14; an icon 43 wide
    // gives 10 - 1 = 9.
    return {slot.left + (slot.right - slot.left - iconWidth) / 2, slot.top + (slot.bottom - slot.top - iconHeight) / 2};
}

void CZurizPropBar::OnPaint()
{
    CPaintDC paint(this);
    const HDC dc = paint.m_hDC;
    m_back.Draw(dc, nullptr, 0, 0);
    // The first id 0 ends the row, while an id without an icon only leaves its slot blank.
    for (int slot = 0; slot < kSlots && Get(slot); ++slot) {
        const uint32_t id = Get(slot);
        if (!ShowsItem(id))
            continue;
        CKOMemBitmap& icon = m_icons[id];
        const POINT at = IconPoint(m_slotRects[slot], icon.GetWidth(), icon.GetHeight());
        icon.Draw(dc, nullptr, at.x, at.y);
    }
    if (ShowsItem(Front()))
        DrawFrontText(dc);
}

void CZurizPropBar::DrawFrontText(HDC dc)
{
    const HWND parent = ::GetParent(m_hWnd);
    LOGFONTA look = FontLook(parent ? HFONT(::SendMessageA(parent, WM_GETFONT, 0, 0)) : nullptr);
    look.lfHeight = -12;
    look.lfWidth = 0;
    look.lfWeight = FW_NORMAL;
    const GdiObject<HFONT> font(::CreateFontIndirectA(&look));
    // Declared after font and so destroyed first: the font must leave the dc before it is deleted.
    const SelectedObject fontIn(dc, font.Get());
    ::SetBkMode(dc, TRANSPARENT);

    // OnPaint lets only ids 2 to 14 through, so names use texts 57672 to 57684 and descriptions
    // 57686 to 57698, without overlap.
    const uint32_t id = Front();
    const LONG middle = m_nameRect.top + (m_nameRect.bottom - m_nameRect.top) / 2;
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    RECT upper = m_nameRect;
    upper.bottom = middle;
    ::SetTextColor(dc, kNameColour);
    ::DrawTextA(dc, ResourceText(UINT(kNameTextBase + id)), -1, &upper, format);
    RECT lower = m_nameRect;
    lower.top = middle;
    ::SetTextColor(dc, kDescriptionColour);
    ::DrawTextA(dc, ResourceText(UINT(kDescriptionTextBase + id)), -1, &lower, format);
}
