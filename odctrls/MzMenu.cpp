// MzMenu: the class-wide state (version class, theme, draw style, class image list, popup
// registry), measuring and the two drawers, colours, image rendering and check cells.
#include "MzMenu.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "CODMemDC.h"
#include "CWinApp.h"
#include "DeviceContexts.h"
#include "GdiHandles.h"
#include "GdiObjects.h"

// Measures and paints owner-drawn menu items in a classic and an XP manner, on top of state that
// the menus share through State(). MeasureItem fixes an item's size from its record; DrawItem then
// picks a drawer by palette and draw style. Both drawers have Analyse turn the record and the item
// state into an ItemLook, and paint background, image or check cell, then text from it.
// AddClassImage stores a command's image, followed by faded and shadowed forms for the XP drawer,
// which finds them by position. The sizes in MeasureItem and the offsets in the drawers depend on
// each other and must change together.
IMPLEMENT_DYNAMIC(MzMenu, CMenu)

namespace {

// Shared by every MzMenu. The ids run parallel to the images: ids[k] is the command of image k, so
// an image added or removed without its id shifts the lookups after it.
struct ClassState {
    // Below 0 means not determined yet; GetVersionClass fills it on first use.
    int versionClass = -1;
    CImageList images;
    std::vector<UINT_PTR> ids;  // one per image of the class image list
    std::vector<HMENU> popups;
    int drawStyleXP = 1, drawStyleClassic = 0;
    // A flag of its own is needed because FALSE is also a valid answer for classicTheme.
    bool themeRead = false;
    BOOL classicTheme = FALSE;
};

// The local static is built on the first call, so the state is ready even when a static
// initialiser elsewhere asks for it.
ClassState& State()
{
    static ClassState state;
    return state;
}

// Added to the image width for the left bar: 16 pixel images give a bar of 23. MeasureItem and
// DrawItemXP both count on it.
constexpr int kXPImageMargin = 7;
// The raster operation PSDPxax: the brush where the source is black, the destination kept
// where it is white; it paints a monochrome mask's dark pixels in one colour.
constexpr DWORD kBrushWhereSourceBlack = 0xB8074A;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

void FillRect(CDC* dc, const RECT& r, COLORREF colour) { dc->FillSolidRect(&r, colour); }

void FrameRect(CDC* dc, const RECT& r, COLORREF colour) { dc->Draw3dRect(&r, colour, colour); }

// The system's menu font; the caller deletes it.
HFONT CreateMenuFont()
{
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return nullptr;
    return CreateFontIndirectA(&metrics.lfMenuFont);
}

// The label before the first tab, the accelerator after the last one.
void SplitText(const std::wstring& text, std::wstring* label, std::wstring* accelerator)
{
    // "Open\tCtrl+O" gives "Open" and "Ctrl+O". With two tabs, "A\tB\tC" gives "A" and "C"; the
    // middle part is dropped.
    const size_t first = text.find(L'\t');
    if (first == std::wstring::npos) {
        *label = text;
        accelerator->clear();
        return;
    }
    *label = text.substr(0, first);
    *accelerator = text.substr(text.rfind(L'\t') + 1);
}

// Both texts share one rectangle, the label from its left edge and the accelerator against its
// right, in whatever font the context holds. Mode and text colour are put back because the context
// belongs to the caller.
void DrawLabels(CDC* dc, RECT r, const std::wstring& label, const std::wstring& accelerator, COLORREF colour)
{
    const HDC hdc = dc->GetSafeHdc();
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(hdc, colour);
    DrawTextW(hdc, label.c_str(), int(label.size()), &r, DT_VCENTER | DT_SINGLELINE);
    if (!accelerator.empty())
        DrawTextW(hdc, accelerator.c_str(), int(accelerator.size()), &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(hdc, oldColour);
    SetBkMode(hdc, oldMode);
}

// A list's icon as a masked icon of another bitmap; the caller destroys it.
HICON MaskedIcon(CBitmap* bitmap, int width, int height, COLORREF mask)
{
    // The list lives only for this call; the extracted icon is independent of it. Pixels in the
    // mask colour become the icon's transparent part.
    CImageList temporary;
    if (!bitmap || !bitmap->GetSafeHandle() || !temporary.Create(width, height, 0xFF, 1, 1) ||
        temporary.Add(bitmap, mask) < 0)
        return nullptr;
    return temporary.ExtractIcon(0);
}

}  // namespace

// The look of one item, from its record and state.
struct MzMenu::ItemLook {
    // An own below 0 means the item has no image. Analyse sets at most one of checkImage and
    // image; grayedImage and raisedImage come only with image and exclude each other.
    int own = -1, index = -1;
    CImageList* list = nullptr;
    bool checkImage = false, image = false, grayedImage = false, raisedImage = false;
    bool checked = false, selected = false, grayed = false, separator = false, radio = false;
    std::wstring label, accelerator;
};

MzMenu::~MzMenu() { DestroyMenu(); }

// Look -------------------------------------------------------------------------------------

int MzMenu::VersionClassOf(DWORD version, const OSVERSIONINFOA* info)
{
    // GetVersion sets the top bit on the Windows 9x family.
    const bool nineX = (version & 0x80000000u) != 0;
    // Without details only the family is known, so each family has a general class: 2 for 9x, 1
    // for NT.
    if (!info)
        return nineX ? 2 : 1;
    const DWORD major = info->dwMajorVersion, minor = info->dwMinorVersion;
    if (nineX) {
        if (major < 4)
            return 0;
        if (major == 4 && minor == 10)
            return 3;
        if (major == 4 && minor == 90)
            return 4;
        return 2;
    }
    if (major == 4)
        return 5;
    if (major == 5 && minor == 0)
        return 6;
    // 5.1 gives 7, the class IsXPLook asks for. NT versions not listed here, newer ones included,
    // end as 1.
    if (major == 5 && minor == 1)
        return 7;
    return 1;
}

int MzMenu::GetVersionClass()
{
    ClassState& s = State();
    if (s.versionClass < 0) {
        OSVERSIONINFOA info = {};
        // GetVersionExA fails unless the size is set before the call.
        info.dwOSVersionInfoSize = sizeof info;  // 148 bytes
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        const DWORD version = GetVersion();
        const BOOL known = GetVersionExA(&info);
#pragma GCC diagnostic pop
        // When the detailed query fails, null is passed and the class rests on the family bit
        // alone.
        s.versionClass = VersionClassOf(version, known ? &info : nullptr);
    }
    return s.versionClass;
}

// The previous class is read first, detecting it if need be, so passing the returned value back
// restores the old state. A negative argument clears the cache and detects again at once; the
// negative value is not left in place.
int MzMenu::OverrideVersionClass(int versionClass)
{
    const int previous = GetVersionClass();
    State().versionClass = versionClass;
    if (versionClass < 0)
        GetVersionClass();
    return previous;
}

// Compares only the end of the value and ignores case, so any folder in front of the file name is
// accepted. Null counts as length 0 and gives FALSE; the length test also keeps the pointer
// arithmetic inside the string.
BOOL MzMenu::IsClassicThemeName(const char* value)
{
    static const char kSuffix[] = "windows classic.theme";
    const size_t n = value ? std::strlen(value) : 0, k = sizeof kSuffix - 1;
    return n >= k && _stricmp(value + n - k, kSuffix) == 0;
}

BOOL MzMenu::ReadClassicTheme()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return FALSE;
    // One byte more than the size given to the query, which leaves room for the terminator even
    // when the value fills all 260 bytes.
    char value[261] = "";
    DWORD size = 260, type = 0;
    // The null name asks for the key's default value. A value longer than 260 bytes makes the call
    // fail, and the theme then counts as not classic.
    const LONG read = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_SZ)
        return FALSE;
    // The stored text need not end in a NUL: it ends where the value does, inside the buffer.
    value[size < 260 ? size : 260] = '\0';
    return IsClassicThemeName(value);
}

// The registry is read once per process, so a theme changed while the program runs is not noticed.
BOOL MzMenu::IsClassicTheme()
{
    ClassState& s = State();
    if (!s.themeRead) {
        s.classicTheme = ReadClassicTheme();
        s.themeRead = true;
    }
    return s.classicTheme;
}

BOOL MzMenu::IsXPLook() { return GetVersionClass() == 7 && !IsClassicTheme(); }

// With the initial values this gives 1 for the XP look and 0 otherwise; DrawItem uses the XP
// drawer only for 1.
int MzMenu::GetDrawStyle() { return IsXPLook() ? State().drawStyleXP : State().drawStyleClassic; }

// Sets both values, after which the style no longer depends on version or theme.
void MzMenu::SetDrawStyle(int style) { State().drawStyleXP = State().drawStyleClassic = style; }

// Compares handles only and does not touch the menu, so a handle already destroyed may be asked
// about. Null is not known.
BOOL MzMenu::IsKnownPopup(HMENU menu)
{
    const auto& popups = State().popups;
    return menu && std::find(popups.begin(), popups.end(), menu) != popups.end();
}

// Reads the object's handle, so the pointer must be null or point to a live menu.
BOOL MzMenu::IsKnownPopup(const MzMenu* menu) { return menu && IsKnownPopup(menu->m_hMenu); }

// Enters the popup in the shared registry and in this menu's own list. An index outside the list
// appends: with two submenus, 1 inserts between them, while -1 or 5 adds at the end.
void MzMenu::RegisterPopup(HMENU sub, int at)
{
    State().popups.push_back(sub);
    if (at < 0 || at > int(subMenus.size()))
        subMenus.push_back(sub);
    else
        subMenus.insert(subMenus.begin() + at, sub);
}

// Drops every entry of this handle from the shared registry but leaves the subMenus of the menus
// alone; ForgetPopup clears this menu's list as well.
void MzMenu::UnregisterPopup(HMENU sub)
{
    auto& popups = State().popups;
    popups.erase(std::remove(popups.begin(), popups.end(), sub), popups.end());
}

void MzMenu::ForgetPopup(HMENU sub)
{
    UnregisterPopup(sub);
    subMenus.erase(std::remove(subMenus.begin(), subMenus.end(), sub), subMenus.end());
}

// The list stays owned by the shared state and has no handle until AddClassImage creates it.
// DrawItemXP compares against this pointer to tell class images from an item's own.
CImageList* MzMenu::ClassImages() { return &State().images; }

// The first match wins, so for a command with three forms this is the index of the normal image.
int MzMenu::FindClassImage(UINT_PTR command)
{
    const auto& ids = State().ids;
    const auto at = std::find(ids.begin(), ids.end(), command);
    return at == ids.end() ? -1 : int(at - ids.begin());
}

// Three equal ids in a row mean normal, faded and shadowed. With ids 5, 5, 5, 9 index 0 passes,
// index 1 fails on the 9, and index 2 fails because it would run past the end.
BOOL MzMenu::HasClassImageTriple(int k)
{
    const auto& ids = State().ids;
    return k >= 0 && size_t(k) + 2 < ids.size() && ids[size_t(k) + 1] == ids[size_t(k)] &&
           ids[size_t(k) + 2] == ids[size_t(k)];
}

// Colours ----------------------------------------------------------------------------------

COLORREF MzMenu::LightenColour(COLORREF c, double f)
{
    // Written as a negated range so that NaN is refused too; a factor outside the range, or 0,
    // returns the colour unchanged. A channel of 100 with 0.3 becomes 100 + 155 * 0.3 = 146.5, cut
    // to 146.
    if (!(f > 0 && f <= 1))
        return c;
    auto up = [f](int ch) { return int(ch + (255 - ch) * f); };
    return RGB(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c)));
}

COLORREF MzMenu::DarkenColour(COLORREF c, double f)
{
    if (!(f > 0 && f <= 1))
        return c;
    // Moves the channel towards 0 and cuts the fraction: 101 with 0.5 gives 50.
    auto down = [f](int ch) { return int(ch - ch * f); };
    return RGB(down(GetRValue(c)), down(GetGValue(c)), down(GetBValue(c)));
}

// Images -----------------------------------------------------------------------------------

void MzMenu::RenderImage(CDC* dc, CImageList* list, int index, CBitmap* out) const
{
    if (!list || !list->GetSafeHandle() || !out)
        return;
    HICON icon = ImageList_GetIcon(*list, index, ILD_NORMAL);
    if (!icon)
        return;
    HDC reference = dc ? dc->GetSafeHdc() : nullptr;
    // Without a context the screen stands in. The bitmap must be made for one of these and not for
    // the new memory context, which starts with a monochrome bitmap and would yield a monochrome
    // result.
    HDC screen = reference ? nullptr : GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(reference ? reference : screen, imageWidth, imageHeight);
    {
        // The inner block ends the selection before the bitmap is handed on, since a bitmap can be
        // selected into only one context at a time.
        const CompatibleDC memory(reference ? reference : screen);
        const SelectedObject drawn(memory, bitmap);
        // The image lies on the face colour, which later steps take as "nothing drawn here":
        // ChangeImagePixels skips it, DrawEtched masks it out and AddClassImage makes it
        // transparent.
        const GdiObject<HBRUSH> face(CreateSolidBrush(GetSysColor(COLOR_3DFACE)));
        DrawIconEx(memory, 0, 0, icon, imageWidth, imageHeight, 0, face.Get(), DI_NORMAL);
    }
    if (screen)
        ReleaseDC(nullptr, screen);
    DestroyIcon(icon);
    // Every caller passes an empty bitmap, so a failed rendering leaves it empty.
    out->Attach(bitmap);
}

namespace {

// Every pixel of the bitmap that differs from the face colour (as the device realises it) is
// replaced by what change makes of it.
template <class Change>
void ChangeImagePixels(CBitmap* bitmap, Change change)
{
    if (!bitmap || !bitmap->GetSafeHandle())
        return;
    BITMAP info = {};
    if (!GetObjectA(HBITMAP(bitmap->GetSafeHandle()), sizeof info, &info))
        return;
    const ScreenDC screen;
    const CompatibleDC memory(screen);
    // At low colour depths a pixel read back can differ from the system colour that was painted.
    // The face colour is therefore painted on a scratch bitmap and read back, to compare like with
    // like. At least 2 by 2, because the sample is taken at (1, 1).
    const GdiObject<HBITMAP> scratch(
        CreateCompatibleBitmap(screen, std::max(2, int(info.bmWidth)), std::max(2, int(info.bmHeight))));
    const SelectedObject onScratch(memory, scratch.Get());
    const RECT all = {0, 0, std::max(2, int(info.bmWidth)), std::max(2, int(info.bmHeight))};
    ::FillRect(memory, &all, GdiObject<HBRUSH>(CreateSolidBrush(GetSysColor(COLOR_3DFACE))).Get());
    const COLORREF background = GetPixel(memory, 1, 1);
    // Replaces the scratch bitmap in the same context. The selections end in reverse order, so the
    // scratch bitmap comes back first and then the context's original one.
    const SelectedObject onImage(memory, bitmap->GetSafeHandle());
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) {
            const COLORREF p = GetPixel(memory, x, y);
            // Pixels of the image that happen to have the face colour are left as they are too.
            if (p != background)
                SetPixel(memory, x, y, change(p));
        }
}

}  // namespace

// Moves each drawn pixel 30 percent of the way to white, changing the bitmap in place.
void MzMenu::FadeBitmap(CBitmap* bitmap)
{
    ChangeImagePixels(bitmap, [](COLORREF p) { return LightenColour(p, 0.3); });
}

// Ignores the pixel's own colour: everything drawn turns into a flat silhouette in one shadow
// colour, lighter outside the XP look.
void MzMenu::ShadowBitmap(CBitmap* bitmap)
{
    const COLORREF shadow =
        IsXPLook() ? GetSysColor(COLOR_BTNSHADOW) : LightenColour(GetSysColor(COLOR_BTNSHADOW), 0.49);
    ChangeImagePixels(bitmap, [shadow](COLORREF) { return shadow; });
}

// Reduces the image to black and white, clears the area to back and paints the dark pixels twice,
// light and then shadowed. The bitmap must not be selected into another context during the call.
void MzMenu::DrawEmbossed(HDC target, int x, int y, int cx, int cy, HBITMAP bitmap, int sx, int sy, COLORREF back)
{
    const CompatibleDC source(target);
    if (!source)
        return;
    const CompatibleDC mono{HDC(source)};
    if (!mono)
        return;
    // A two-colour table of black and white makes the copy map each pixel to the nearer of the
    // two. A plain monochrome bitmap would instead test for the source's background colour.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info = {{sizeof(BITMAPINFOHEADER), cx, cy, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
    void* bits = nullptr;
    const GdiObject<HBITMAP> mask(
        CreateDIBSection(mono, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0));
    const SelectedObject maskIn(mono, mask.Get()), sourceIn(source, bitmap);
    BitBlt(mono, 0, 0, cx, cy, source, sx, sy, SRCCOPY);
    const RECT area = {x, y, x + cx, y + cy};
    ::FillRect(target, &area, GdiObject<HBRUSH>(CreateSolidBrush(back)).Get());
    // The highlight goes first, one pixel right and down, so that the shadow at the exact place
    // covers it and only a light rim remains. That rim can reach one pixel beyond the filled area.
    for (const auto& [colour, dx] : {std::pair{COLOR_BTNHIGHLIGHT, 1}, std::pair{COLOR_BTNSHADOW, 0}}) {
        const GdiObject<HBRUSH> brush(CreateSolidBrush(GetSysColor(colour)));
        const SelectedObject brushIn(target, brush.Get());
        BitBlt(target, x + dx, y + dx, cx, cy, mono, 0, 0, kBrushWhereSourceBlack);
    }
}

// Uses the passed bitmap as its work surface once the mask is taken from it, so its picture is
// lost; pass a temporary one of at least cx by cy, drawn on the face colour.
void MzMenu::DrawEtched(CDC* target, int x, int y, int cx, int cy, CBitmap* bitmap, int sx, int sy, COLORREF back)
{
    if (!target || !bitmap || !bitmap->GetSafeHandle())
        return;
    const HDC dest = target->GetSafeHdc();
    const CompatibleDC maskDC(dest), imageDC(dest);
    const GdiObject<HBITMAP> mask(CreateBitmap(cx, cy, 1, 1, nullptr));
    const SelectedObject maskIn(maskDC, mask.Get()), imageIn(imageDC, bitmap->GetSafeHandle());
    PatBlt(maskDC, 0, 0, cx, cy, WHITENESS);
    // Copying colour to monochrome turns pixels of the source's background colour white and others
    // black. The first pass whitens the face colour, and the second adds the highlight colour by
    // OR, so black is left for the remaining drawn pixels.
    SetBkColor(imageDC, GetSysColor(COLOR_3DFACE));
    BitBlt(maskDC, 0, 0, cx, cy, imageDC, sx, sy, SRCCOPY);
    SetBkColor(imageDC, GetSysColor(COLOR_BTNHIGHLIGHT));
    BitBlt(maskDC, 0, 0, cx, cy, imageDC, sx, sy, SRCPAINT);
    const RECT all = {0, 0, cx, cy};
    ::FillRect(imageDC, &all, GdiObject<HBRUSH>(CreateSolidBrush(back)).Get());
    // Copying monochrome to colour gives black bits the text colour and white bits the background
    // colour. These two settings thus invert the mask: the drawn pixels arrive as white.
    SetBkColor(imageDC, RGB(0, 0, 0));
    SetTextColor(imageDC, RGB(255, 255, 255));
    const GdiObject<HBRUSH> light(CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT))),
        dark(CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW)));
    const SelectedObject brushIn(imageDC, light.Get());
    BitBlt(imageDC, 0, 0, cx, cy, maskDC, 0, 0, 0xE20746);
    BitBlt(dest, x + 1, y + 1, cx, cy, imageDC, 0, 0, SRCCOPY);
    // The copy to x, y below is opaque and covers the earlier one except for its last row and
    // column. The light form is therefore repeated here, shifted by one inside the image, before
    // the dark one goes over it.
    BitBlt(imageDC, 1, 1, cx, cy, maskDC, 0, 0, 0xE20746);
    SelectObject(imageDC, dark.Get());  // within the light brush's selection, which ends it
    BitBlt(imageDC, 0, 0, cx, cy, maskDC, 0, 0, 0xE20746);
    BitBlt(dest, x, y, cx, cy, imageDC, 0, 0, SRCCOPY);
}

// Check cells ------------------------------------------------------------------------------

void MzMenu::DrawBullet(CDC* dc, int x, int y, COLORREF colour)
{
    const HDC hdc = dc->GetSafeHdc();
    const GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    // The pen has the brush's colour, so outline and filling form one solid dot.
    const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
    const SelectedObject brushIn(hdc, brush.Get()), penIn(hdc, pen.Get());
    Ellipse(hdc, x, y, x + 6, y + 6);
}

void MzMenu::DrawTick(CDC* dc, int x, int y, COLORREF colour)
{
    // The top of each of the tick's seven columns. LineTo leaves out its end point, so a column is
    // three pixels high: column 2 covers rows 4 to 6 and column 6 rows 0 to 2, which makes a 7 by
    // 7 mark.
    static const int kTops[7] = {2, 3, 4, 3, 2, 1, 0};
    const HDC hdc = dc->GetSafeHdc();
    const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
    const SelectedObject penIn(hdc, pen.Get());
    for (int i = 0; i < 7; ++i) {
        MoveToEx(hdc, x + i, y + kTops[i], nullptr);
        LineTo(hdc, x + i, y + kTops[i] + 3);
    }
}

void MzMenu::DrawCheckClassic(CDC* dc, const RECT& cell, BOOL selected, BOOL radio) const
{
    COLORREF base = GetSysColor(IsXPLook() ? COLOR_3DFACE : COLOR_MENU);
    // An unselected cell is lightened to stand out from the menu background; a selected one keeps
    // the plain colour.
    if (!selected)
        base = LightenColour(base, 0.6);
    FillRect(dc, cell, base);
    if (UsesEdges()) {
        RECT edge = cell;
        DrawEdge(dc->GetSafeHdc(), &edge, BDR_SUNKENOUTER, BF_RECT);
    }
    if (radio)
        DrawBullet(dc, cell.left + 5, cell.top + 4, GetSysColor(COLOR_MENUTEXT));
    else
        DrawTick(dc, cell.left + 4, cell.top + 4, GetSysColor(COLOR_MENUTEXT));
}

// The cell is 16 by 16 as DrawItemXP passes it; the 6 pixel bullet at offset 5 leaves 5 pixels on
// either side.
void MzMenu::DrawCheckXP(CDC* dc, const RECT& cell, BOOL radio, COLORREF highlight) const
{
    FillRect(dc, cell, LightenColour(highlight, 0.85));
    FrameRect(dc, cell, highlight);
    if (radio)
        DrawBullet(dc, cell.left + 5, cell.top + 4, GetSysColor(COLOR_MENUTEXT));
    else
        DrawTick(dc, cell.left + 5, cell.top + 4, GetSysColor(COLOR_MENUTEXT));
}

// Measuring and drawing --------------------------------------------------------------------

void MzMenu::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    if (!item)
        return;
    const int margin = UsesXPDrawer() ? kXPImageMargin : 4;
    const auto* record = reinterpret_cast<const MzMenuItem*>(item->itemData);
    if (record && (record->flags & MF_SEPARATOR)) {
        item->itemWidth = 0;
        // Half a normal item. With a menu height of 20, images of 16 and the XP margin of 7, it is
        // the larger of 10 and 11.
        item->itemHeight = UINT(std::max(GetSystemMetrics(SM_CYMENU) / 2, (imageHeight + margin) / 2));
        return;
    }
    // An item without a record is measured as empty text and still gets the full height.
    const std::wstring text = record ? record->text : std::wstring();
    // Declared before the selection below, so that it is destroyed after the font has been
    // selected out again.
    const GdiObject<HFONT> font(CreateMenuFont());
    CWnd* main = AfxGetMainWnd();
    HWND window = main && main->GetSafeHwnd() ? main->GetSafeHwnd() : GetDesktopWindow();
    const ClientDC dc(window);
    const SelectedObject fontIn(dc, UsesEdges() ? font.Get() : nullptr);
    int w = 0;
    // The text is measured whole, tab and accelerator included, so the width has room for both
    // parts. Class 0 measures through DrawTextW instead.
    if (GetVersionClass() != 0) {
        SIZE extent = {0, 0};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
        w = extent.cx;
    } else {
        RECT r = {0, 0, 0, 0};
        DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
        w = Width(r) + 3;
        // The estimate's allowance per character; an empty text has none.
        if (!text.empty())
            w += 3 * (w / int(text.size()));
    }
    // For images of 16 and text of 80 the XP width is 16 + 80 + 7 + 8 = 111. DrawItemXP starts the
    // text at 31, which leaves exactly those 80. The classic width is 80 + 32 + 1 = 113.
    item->itemWidth = UINT(UsesXPDrawer() ? imageWidth + w + margin + 8 : w + 2 * imageWidth + 1);
    item->itemHeight = UINT(std::max(GetSystemMetrics(SM_CYMENU), imageHeight + margin));
}

MzMenu::ItemLook MzMenu::Analyse(const DRAWITEMSTRUCT& item) const
{
    ItemLook look;
    const auto* record = reinterpret_cast<const MzMenuItem*>(item.itemData);
    if (record) {
        look.own = record->imageBitmap;
        look.index = record->imageIndex;
        look.list = record->ownImages;
        // An item's own image goes before the class image. Setting own to 0 marks that an image
        // was found, which the tests below rely on.
        if (record->imageBitmap < 0 && record->classImageIndex >= 0) {
            look.own = 0;
            look.index = record->classImageIndex;
            look.list = ClassImages();
        }
        look.separator = (record->flags & MF_SEPARATOR) != 0;
        SplitText(record->text, &look.label, &look.accelerator);
    }
    look.checked = (item.itemState & ODS_CHECKED) != 0;
    look.selected = (item.itemState & ODS_SELECTED) != 0;
    look.grayed = (item.itemState & ODS_GRAYED) != 0;
    // A checked item without an image uses the check images if a check bitmap is set. Otherwise
    // neither flag is set and the drawers paint a tick or bullet cell themselves.
    if (look.checked && look.own < 0) {
        look.checkImage = (look.selected && selectedCheckBitmap > 0) || checkBitmap > 0;
    } else if (look.own >= 0) {
        look.image = true;
        look.grayedImage = look.grayed;
        look.raisedImage = look.selected && !look.grayed;
    }
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_CHECKMARKS;
    // FALSE looks the item up by command and not by position. A checked bitmap set on the item is
    // what marks it as a radio item; a failed lookup leaves it a plain check.
    if (m_hMenu && ::GetMenuItemInfoA(m_hMenu, item.itemID, FALSE, &info))
        look.radio = info.hbmpChecked != nullptr;
    return look;
}

void MzMenu::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!item || !item->hDC)
        return;
    // Palette devices get the classic drawer whatever the style, and so does any style other than
    // 1.
    if ((GetDeviceCaps(item->hDC, RASTERCAPS) & RC_PALETTE) || GetDrawStyle() != 1)
        DrawItemClassic(item);
    else
        DrawItemXP(item);
}

void MzMenu::DrawImageAt(CDC* dc, CImageList* list, int index, POINT at) const
{
    if (list && list->GetSafeHandle())
        ImageList_Draw(*list, index, dc->GetSafeHdc(), at.x, at.y, ILD_TRANSPARENT);
}

void MzMenu::DrawDisabledImage(CDC* dc, CImageList* list, int index, POINT at, COLORREF back)
{
    // A fresh bitmap for each call, because DrawEtched overwrites it. If rendering fails, nothing
    // is painted and the item's background stays.
    CBitmap rendered;
    RenderImage(dc, list, index, &rendered);
    if (!rendered.GetSafeHandle())
        return;
    if (embossedDisabled)
        DrawEmbossed(dc->GetSafeHdc(), at.x, at.y, imageWidth, imageHeight, HBITMAP(rendered.GetSafeHandle()), 0, 0,
                     back);
    else
        DrawEtched(dc, at.x, at.y, imageWidth, imageHeight, &rendered, 0, 0, back);
}

void MzMenu::DrawItemClassic(LPDRAWITEMSTRUCT item)
{
    CDC* dc = CDC::FromHandle(item->hDC);
    const RECT r = item->rcItem;
    const ItemLook look = Analyse(*item);
    const COLORREF bk = GetSysColor(IsXPLook() ? COLOR_3DFACE : COLOR_MENU);
    if (look.separator) {
        FillRect(dc, r, bk);
        RECT line = r;
        // Only the top edge of the rectangle is drawn, so moving its top to the middle centres the
        // line.
        line.top += Height(r) / 2;
        DrawEdge(item->hDC, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    COLORREF textColour = GetSysColor(COLOR_MENUTEXT);
    if (look.selected) {
        RECT fill = r;
        // The highlight starts right of the image cell: with images of 16 the cell ends at 20 and
        // the fill begins at 21. The image area is left to the branches below.
        if (look.checkImage || look.image || look.checked)
            fill.left += imageWidth + 5;
        FillRect(dc, fill, GetSysColor(COLOR_HIGHLIGHT));
        textColour = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        FillRect(dc, r, bk);
        FrameRect(dc, r, bk);
    }
    // Centres a cell of image height plus 4. An item 24 high with images of 16 gives 2: the cell
    // spans 2 to 22 and the image 4 to 20. The floor of 0 keeps a low item from starting above its
    // top.
    const int dy = std::max(0, (Height(r) - imageHeight - 4) / 2);
    const RECT small = {r.left + 1, r.top + dy + 1, r.left + imageWidth + 3, r.top + dy + imageHeight + 3};
    const RECT cell = {r.left, r.top + dy, r.left + imageWidth + 4, r.top + dy + imageHeight + 4};
    const POINT at = {r.left + 2, r.top + dy + 2};
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    if (look.checkImage || look.image)
        FrameRect(dc, small, bk);
    if (look.checkImage) {
        if (checkImages) {
            FillRect(dc, small, bk);
            FrameRect(dc, cell, bk);
            DrawImageAt(dc, checkImages, look.selected ? 1 : 0, at);
        }
    } else if (look.grayedImage) {
        FrameRect(dc, cell, bk);
        DrawDisabledImage(dc, look.list, look.index, at, bk);
    } else if (look.raisedImage) {
        FillRect(dc, small, bk);
        // Light above and left looks raised; a checked item swaps the colours and looks pressed
        // in.
        if (UsesEdges())
            dc->Draw3dRect(&cell, look.checked ? shadow : light, look.checked ? light : shadow);
        DrawImageAt(dc, look.list, look.index, at);
    } else if (look.image) {
        if (look.checked) {
            FillRect(dc, small, LightenColour(bk, 0.6));
            if (UsesEdges())
                dc->Draw3dRect(&cell, shadow, light);
        } else {
            FillRect(dc, small, bk);
            FrameRect(dc, cell, bk);
        }
        DrawImageAt(dc, look.list, look.index, at);
    }
    if (look.checked && !look.image && !look.checkImage) {
        // As large as the image and used only when neither an image nor a check image takes the
        // place.
        const RECT check = {r.left + 1, r.top + dy + 2, r.left + imageWidth + 1, r.top + dy + imageHeight + 2};
        DrawCheckClassic(dc, check, look.selected, look.radio);
    }
    RECT text = {r.left + imageWidth + 9, r.top - 1, r.right, r.bottom - 1};
    // Pulls the right edge in, so the right-aligned accelerator keeps an image's width from the
    // border.
    if (!look.accelerator.empty())
        text.right -= imageWidth;
    if (look.grayed && look.selected) {
        DrawLabels(dc, text, look.label, look.accelerator, bk);
    } else if (look.grayed) {
        // The light copy one pixel right and down must come before the gray text, which then
        // covers it and leaves an engraved rim.
        RECT raised = text;
        OffsetRect(&raised, 1, 1);
        DrawLabels(dc, raised, look.label, look.accelerator, light);
        DrawLabels(dc, text, look.label, look.accelerator, GetSysColor(COLOR_GRAYTEXT));
    } else {
        DrawLabels(dc, text, look.label, look.accelerator, textColour);
    }
}

void MzMenu::DrawItemXP(LPDRAWITEMSTRUCT item)
{
    ItemLook look = Analyse(*item);
    const BOOL xpLook = IsXPLook();
    COLORREF face = GetSysColor(COLOR_3DFACE);
    if (!xpLook)
        face = LightenColour(face, 0.25);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const int barWidth = imageWidth + kXPImageMargin;
    const RECT r = item->rcItem;
    CDC* target = CDC::FromHandle(item->hDC);
    // A grayed item is never drawn selected; it is painted off screen with the menu font.
    GdiObject<HFONT> menuFont;
    std::unique_ptr<CODMemDC> memory;  // copies the item to the screen when it goes
    if (look.grayed) {
        // Clearing the selection makes the later branches paint a grayed item's normal background
        // even while the pointer is on it.
        look.selected = false;
        look.raisedImage = false;
        memory = std::make_unique<CODMemDC>(target, &r, FALSE);
        menuFont.Reset(CreateMenuFont());
    }
    // Declared after the font and the memory context, so it ends first: the font is selected out,
    // then the item is copied to the screen, then the font is deleted.
    const SelectedObject fontIn(memory ? memory->GetSafeHdc() : nullptr, menuFont.Get());
    CDC* dc = memory ? static_cast<CDC*>(memory.get()) : target;
    const RECT bar = {r.left, r.top, r.left + barWidth, r.bottom};
    if (look.separator) {
        FillRect(dc, r, window);
        RECT line = {bar.right + 7, r.top + Height(r) / 2, r.right, r.bottom};
        DrawEdge(dc->GetSafeHdc(), &line, EDGE_ETCHED, BF_TOP);
        // Painted after the window fill, which covers the bar's area too; the line starts 7 pixels
        // right of the bar.
        FillRect(dc, bar, face);
        FrameRect(dc, bar, face);
    } else {
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        const COLORREF selection = LightenColour(highlight, xpLook ? 0.7 : 0.85);
        // Stay -1 when there are no extra forms. A class image takes them from its triple, so 3
        // gives 4 and 5. An item's own list takes images 1 and 2, provided the item shows image 0
        // and the list holds more than two.
        int faded = -1, shadowed = -1;
        if (look.image && look.list == ClassImages() && HasClassImageTriple(look.index)) {
            faded = look.index + 1;
            shadowed = look.index + 2;
        } else if (look.image && look.index == 0 && look.list && look.list->GetSafeHandle() &&
                   look.list->GetImageCount() > 2) {
            faded = 1;
            shadowed = 2;
        }
        if (look.selected) {
            FillRect(dc, r, selection);
            FrameRect(dc, r, highlight);
        } else {
            FillRect(dc, r, window);
            FillRect(dc, bar, face);
            FrameRect(dc, r, window);
            FrameRect(dc, bar, face);
        }
        // Adds 1 before halving, so odd gaps round up: height 23 with images of 16 gives 4, and so
        // does 24.
        const int dy = std::max(0, int((Height(r) - imageHeight + 1) * 0.5));
        const int dx = std::max(0, int((barWidth - imageWidth + 1) * 0.5));
        const RECT cell = {r.left + 1, r.top + 1, r.left + barWidth - 1, r.bottom - 1};
        POINT at = {r.left + dx, r.top + dy};
        if (look.checkImage) {
            FillRect(dc, cell, face);
            DrawImageAt(dc, checkImages, look.selected ? 1 : 0, at);
        } else if (look.grayedImage) {
            DrawDisabledImage(dc, look.list, look.index, at, face);
        } else if (look.raisedImage) {
            FillRect(dc, cell, selection);
            if (look.checked) {
                FrameRect(dc, cell, highlight);
                at = POINT{at.x - 1, at.y - 1};
                DrawImageAt(dc, look.list, look.index, at);
            } else if (shadowed >= 0) {
                // The shadow goes first and the image over it, two pixels up and left of it, so
                // the image seems to float.
                DrawImageAt(dc, look.list, shadowed, POINT{at.x + 1, at.y + 1});
                DrawImageAt(dc, look.list, look.index, POINT{at.x - 1, at.y - 1});
            } else {
                DrawImageAt(dc, look.list, look.index, at);
            }
        } else if (look.image && look.checked) {
            FillRect(dc, cell, LightenColour(highlight, 0.85));
            FrameRect(dc, cell, highlight);
            DrawImageAt(dc, look.list, look.index, POINT{at.x - 1, at.y - 1});
        } else if (look.image) {
            FillRect(dc, cell, face);
            FrameRect(dc, cell, face);
            // An image at rest shows its faded form when there is one; the full colours appear
            // once the item is selected or checked.
            DrawImageAt(dc, look.list, faded >= 0 ? faded : look.index, at);
        }
        if (look.checked && !look.image && !look.checkImage) {
            // The check box is a fixed 16 by 16, centred in the bar without regard to the image
            // size.
            const int x = r.left + std::max(0, int((barWidth - 16 + 1) * 0.5));
            const int y = r.top + std::max(0, int((Height(r) - 16 + 1) * 0.5));
            DrawCheckXP(dc, RECT{x, y, x + 16, y + 16}, look.radio, highlight);
        }
        RECT text = {r.left + barWidth + 8, r.top - 1, r.right, r.bottom - 1};
        if (!look.accelerator.empty())
            text.right -= imageWidth;
        const COLORREF gray = xpLook ? GetSysColor(COLOR_GRAYTEXT) : LightenColour(GetSysColor(COLOR_GRAYTEXT), 0.4);
        DrawLabels(dc, text, look.label, look.accelerator, look.grayed ? gray : GetSysColor(COLOR_MENUTEXT));
    }
}

// Changes only the shared state, hence const. Returns the index of the normal form, or -1 if the
// list cannot be created, the icon cannot be extracted or adding it fails.
int MzMenu::AddClassImage(CImageList* list, int index, UINT_PTR command) const
{
    CImageList& images = State().images;
    auto& ids = State().ids;
    // The list is created on first use with this menu's image size, which then holds for the
    // images of every menu.
    if (!images.GetSafeHandle() && !images.Create(imageWidth, imageHeight, 0xFF, 1, 1))
        return -1;
    HICON icon = list && list->GetSafeHandle() ? list->ExtractIcon(index) : nullptr;
    if (!icon)
        return -1;
    const bool xp = UsesXPDrawer() != FALSE;
    CBitmap faded, shadowed;
    if (xp) {
        // Rendered twice because fading and shadowing each change their bitmap in place.
        RenderImage(nullptr, list, index, &faded);
        RenderImage(nullptr, list, index, &shadowed);
        FadeBitmap(&faded);
        ShadowBitmap(&shadowed);
    }
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    int result = FindClassImage(command);
    if (result >= 0) {
        // Replacing in place keeps the indexes that item records already hold. The extra forms are
        // refreshed only if the command already has a triple; appended later, they would not stand
        // next to the normal image.
        images.Replace(result, icon);
        if (xp && HasClassImageTriple(result)) {
            for (int i = 1; i <= 2; ++i) {
                HICON form = MaskedIcon(i == 1 ? &faded : &shadowed, imageWidth, imageHeight, face);
                if (form) {
                    images.Replace(result + i, form);
                    DestroyIcon(form);
                }
            }
        }
    } else {
        result = images.Add(icon);
        if (result >= 0) {
            // An id is added only after its image went in, which keeps the ids parallel to the
            // images. If a form fails, fewer than three equal ids follow each other and
            // HasClassImageTriple refuses the entry.
            ids.push_back(command);
            if (xp) {
                for (CBitmap* form : {&faded, &shadowed}) {
                    if (form->GetSafeHandle() && images.Add(form, face) >= 0)
                        ids.push_back(command);
                }
            }
        }
    }
    // The image list holds its own copy, so the extracted icon is released on both paths.
    DestroyIcon(icon);
    return result;
}
