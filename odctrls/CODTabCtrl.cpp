// CODTabCtrl: skin values, the owner-draw mode, painting and the spin control over the
// system's scroll arrows. Rests on the system tab control (through CTabCtrl),
// CODSpinButtonCtrl, CODImage and ODSkin.
#include "CODTabCtrl.h"

#include <cstring>

#include "GdiHandles.h"
#include "GdiObjects.h"
#include "ODCtrlLib.h"
#include "ODSkin.h"

BEGIN_MESSAGE_MAP(CODTabCtrl, CTabCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_MESSAGE(TCM_INSERTITEMA, OnInsertItem)
    ON_MESSAGE(TCM_INSERTITEMW, OnInsertItem)
END_MESSAGE_MAP()

COLORREF CODTabCtrl::colorBorder = RGB(87, 48, 20), CODTabCtrl::colorSelTab = RGB(255, 243, 220),
         CODTabCtrl::colorBackTab = RGB(226, 209, 181), CODTabCtrl::colorTabText = 0, CODTabCtrl::colorBackTabText = 0;
int CODTabCtrl::defBkImage = 0, CODTabCtrl::flipLeftOutImage = 0, CODTabCtrl::flipLeftInImage = 0,
    CODTabCtrl::flipRightOutImage = 0, CODTabCtrl::flipRightInImage = 0, CODTabCtrl::flipTopOutImage = 0,
    CODTabCtrl::flipTopInImage = 0, CODTabCtrl::flipBottomOutImage = 0, CODTabCtrl::flipBottomInImage = 0;

CODTabCtrl::CODTabCtrl(int mode)
    : borderColor(colorBorder),
      selTabColor(colorSelTab),
      backTabColor(colorBackTab),
      tabTextColor(colorTabText),
      backTabTextColor(colorBackTabText),
      bkImageId(defBkImage)
{
    SetOwnerDrawMode(mode);
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    if (bkImageId != 0)
        LoadBkImage(bkImageId);
}

CODTabCtrl::~CODTabCtrl()
{
    if (m_hWnd)
        DestroyWindow();
}

void CODTabCtrl::LoadSkin()
{
    const char* s = "ODTabCtrl";
    colorBorder = ODGetSkinColor(s, "ColorBorder", colorBorder);
    colorSelTab = ODGetSkinColor(s, "ColorSelTab", colorSelTab);
    colorBackTab = ODGetSkinColor(s, "ColorBackTab", colorBackTab);
    colorTabText = ODGetSkinColor(s, "ColorTabText", colorTabText);
    colorBackTabText = ODGetSkinColor(s, "ColorBackTabText", colorBackTabText);
    struct {
        const char* key;
        int& value;
    } ints[] = {{"DefBkImage", defBkImage},
                {"FlipLeftOutImage", flipLeftOutImage},
                {"FlipLeftInImage", flipLeftInImage},
                {"FlipRightOutImage", flipRightOutImage},
                {"FlipRightInImage", flipRightInImage},
                {"FlipTopOutImage", flipTopOutImage},
                {"FlipTopInImage", flipTopInImage},
                {"FlipBottomOutImage", flipBottomOutImage},
                {"FlipBottomInImage", flipBottomInImage}};
    for (auto& entry : ints) entry.value = ODGetSkinInt(s, entry.key, entry.value);
}

void CODTabCtrl::ApplySkin()
{
    borderColor = colorBorder;
    selTabColor = colorSelTab;
    backTabColor = colorBackTab;
    tabTextColor = colorTabText;
    backTabTextColor = colorBackTabText;
    bkImageId = defBkImage;
    if (bkImageId != 0)
        LoadBkImage(bkImageId);
    SkinSpinArrows();
}

void CODTabCtrl::SkinSpinArrows()
{
    const BOOL vertical = m_hWnd && (GetStyle() & TCS_VERTICAL);
    const int images[2][2] = {
        {vertical ? flipTopOutImage : flipLeftOutImage, vertical ? flipTopInImage : flipLeftInImage},
        {vertical ? flipBottomOutImage : flipRightOutImage, vertical ? flipBottomInImage : flipRightInImage}};
    for (int i = 0; i < 2; ++i) {
        CODButton* arrow = spin.GetButton(i);
        if (!arrow || !arrow->m_hWnd)
            continue;
        arrow->SetBitmaps(TRUE, ODGetSkinBitmap(images[i][0], "KOIMAGE"), CLR_INVALID,
                          ODGetSkinBitmap(images[i][1], "KOIMAGE"), CLR_INVALID);
        arrow->SetWindowText("");
    }
}

LRESULT CODTabCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ODRegisterThemeMsg()) {
        LoadSkin();
        ApplySkin();
        Invalidate(TRUE);
    }
    return CTabCtrl::DefWindowProc(message, wParam, lParam);
}

void CODTabCtrl::DrawTab(DRAWITEMSTRUCT*) {}
void CODTabCtrl::DrawPane(DRAWITEMSTRUCT*) {}
void CODTabCtrl::DrawTabText(DRAWITEMSTRUCT*) {}
COLORREF CODTabCtrl::GetTabBkColor(int) { return ::GetSysColor(COLOR_BTNFACE); }
COLORREF CODTabCtrl::GetTabTextColor(int) { return ::GetSysColor(COLOR_WINDOWTEXT); }

BOOL CODTabCtrl::SetOwnerDrawMode(int mode)
{
    if (mode < 0 || mode > 2)
        return FALSE;
    ownerDrawMode = mode;
    if (m_hWnd) {
        if (mode == 0)
            ModifyStyle(TCS_OWNERDRAWFIXED, 0);
        else
            ModifyStyle(0, TCS_OWNERDRAWFIXED);
        Invalidate(TRUE);
    }
    return TRUE;
}

void CODTabCtrl::SetTabMark(int tab)
{
    markedTab = tab;
    if (m_hWnd)
        Invalidate(TRUE);
}

COLORREF CODTabCtrl::SetColour(COLORREF& field, COLORREF colour)
{
    const COLORREF previous = field;
    field = colour;
    if (m_hWnd)
        Invalidate(TRUE);
    return previous;
}

BOOL CODTabCtrl::SetBkBitmap(HBITMAP bitmap)
{
    if (!bitmap)
        return FALSE;
    return bkImage.SetBitmap(CBitmap::FromHandle(bitmap), -1, 2, 2, 1, 0, FALSE);
}

BOOL CODTabCtrl::LoadBkImage(int imageId)
{
    const GdiObject<HBITMAP> bitmap(ODGetSkinBitmap(imageId, "KOImage"));
    return SetBkBitmap(bitmap.Get());
}

void CODTabCtrl::SetLogFont(const LOGFONTA* value, BOOL repaint)
{
    if (!value)
        return;
    font = *value;
    if (repaint && m_hWnd)
        Invalidate(TRUE);
}

void CODTabCtrl::GetLogFont(LOGFONTA* out) const
{
    if (out)
        *out = font;
}

void CODTabCtrl::SubclassSpin()
{
    if (spinSubclassed || !m_hWnd)
        return;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char name[16] = "";
        ::GetClassNameA(child, name, int(sizeof name));
        if (std::strcmp(name, "msctls_updown32") == 0) {
            spinSubclassed = spin.SubclassWindow(child);
            return;
        }
    }
}

void CODTabCtrl::PreSubclassWindow()
{
    CTabCtrl::PreSubclassWindow();
    if (ownerDrawMode != 0)
        ModifyStyle(0, TCS_OWNERDRAWFIXED);
    SubclassSpin();
    ODMarkControlWindow(m_hWnd, "ODTabCtrl", kPropertyCode);
}

void CODTabCtrl::OnSize(UINT type, int cx, int cy)
{
    CTabCtrl::OnSize(type, cx, cy);
    SubclassSpin();
}

LRESULT CODTabCtrl::OnInsertItem(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    SubclassSpin();
    return result;
}

void CODTabCtrl::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, backTabColor);
    LOGFONTA logical = font;
    const BOOL vertical = (GetStyle() & TCS_VERTICAL) != 0;
    UINT oldAlign = ::GetTextAlign(dc);
    if (vertical) {
        logical.lfEscapement = 900;
        ::SetTextAlign(dc, TA_RIGHT);
    }
    CFont f;
    f.CreateFontIndirect(&logical);
    const SelectedObject fontIn(dc, f);
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_TAB;
    draw.CtlID = UINT(GetDlgCtrlID());
    draw.itemAction = ODA_DRAWENTIRE;
    draw.hwndItem = m_hWnd;
    draw.hDC = dc;
    RECT display = client;
    AdjustRect(FALSE, &display);
    draw.rcItem = client;
    draw.rcItem.top = display.top - 2;
    DrawPane(&draw);
    const int n = GetItemCount(), selected = GetCurSel();
    auto drawOne = [&](int i, UINT state) {
        DRAWITEMSTRUCT tab = draw;
        tab.itemID = UINT(i);
        tab.itemState = state;
        GetItemRect(i, &tab.rcItem);
        DrawTab(&tab);
        DrawTabText(&tab);
    };
    for (int i = n - 1; i >= 0; --i)
        if (i != selected)
            drawOne(i, 0);
    if (n > 0 && selected >= 0)
        drawOne(selected, ODS_SELECTED);
    ::SetTextAlign(dc, oldAlign);
}
