// CODTooltip: the window class, tools and options, the relay of mouse and key messages, the
// show and autopop timers, display with its notification, placement, the balloon region and
// the double-buffered paint over the pixels beneath.
#include "CODTooltip.h"

#include <algorithm>
#include <cstring>

#include "Exceptions.h"
#include "GdiHandles.h"
#include "ODCtrlLib.h"
#include "ODSkin.h"

// Shows a small popup tip for the registered tool beneath the mouse, or a free help tip at a given
// point. Messages reach RelayEvent, which hit-tests the tools and lets ShowTool copy one record
// into currentTool and start the show timer. OnShowTimer then checks that the mouse has rested,
// DisplayAt measures, PlaceWindow moves and shapes the window, and the paint that follows turns
// pendingTool into shownTool. Drawing depends on state left by those steps: textSize, iconSize,
// effectiveDirection and the two regions. Create must run before a tip can show. Icons and bitmaps
// belong to the tool records, so handles are released only through the ownership checks.
COLORREF CODTooltip::classColors[9] = {GetSysColor(COLOR_INFOTEXT),
                                       GetSysColor(COLOR_INFOBK),
                                       GetSysColor(COLOR_INFOBK),
                                       GetSysColor(COLOR_INFOBK),
                                       0xEE0000,
                                       0x8B1A55,
                                       0x0000FF,
                                       GetSysColor(COLOR_3DSHADOW),
                                       GetSysColor(COLOR_INFOTEXT)};

namespace {

const char kClassName[] = "CODTooltip";
// Key i fills classColors[i], which in turn fills colours[16 + i]; so "ColorShadow", at place 7,
// ends up as colours[23]. The two tables must keep the same order.
const char* const kColourKeys[9] = {"ColorFg",      "ColorBkBegin", "ColorBkMid",  "ColorBkEnd", "ColorLink",
                                    "ColorVisited", "ColorHover",   "ColorShadow", "ColorBorder"};
// These become colours[0] to colours[15]. The values are COLORREFs, with blue in the high byte:
// 0x800000 is dark blue, not dark red.
const COLORREF kFixedColours[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                                    0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xC0C0C0, 0xFFFFFF};
// SetDefaultSizes copies the table as one block, so its order must follow the size indices, as
// must that of the plain table below.
const int kBalloonSizes[CODTooltip::kSizeCount] = {16, 16, 12, 12, 4, 4, 12, 16, 16, 1, 1};
const int kPlainSizes[CODTooltip::kSizeCount] = {0, 0, 3, 1, 0, 0, 0, 0, 0, 1, 1};

// Button presses, double clicks and key presses hide a tip; releases do not, so letting go of a
// button leaves a tip that has appeared meanwhile.
bool IsHideMessage(UINT message)
{
    switch (message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: return true;
    default: return false;
    }
}

}  // namespace

// Windows gives an icon a hotspot at its centre, so twice the hotspot is the size: a hotspot of
// 16, 16 means 32 by 32. A null icon or a failed query gives 0 by 0, which DisplayAt reads as no
// icon.
SIZE ODGetIconSize(HICON icon)
{
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info))
        return SIZE{0, 0};
    // GetIconInfo makes new bitmaps that the caller must delete; these holders do it on return.
    const GdiObject<HBITMAP> mask(info.hbmMask), colour(info.hbmColor);
    return SIZE{LONG(info.xHotspot * 2), LONG(info.yHotspot * 2)};
}

// The result points to one static buffer that the next successful call overwrites, so callers copy
// it at once. Null means that the system query failed.
const LOGFONTA* ODGetStatusBarFont()
{
    static LOGFONTA status;
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return nullptr;
    status = metrics.lfStatusFont;
    return &status;
}

BOOL CODTooltip::RegisterClassOnce()
{
    // The static runs the registration once and keeps its result, a failure included. A class that
    // already exists counts as success.
    static const BOOL registered = [] {
        WNDCLASSA wc = {};
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        return RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

CODTooltip::CODTooltip()
{
    if (!RegisterClassOnce())
        AfxThrowResourceException();
    // FALSE leaves the skin colours unmarked, so they go on following theme changes until SetColor
    // sets one.
    SetDefaultColors(FALSE);
    SetDefaultSizes(TRUE);
}

CODTooltip::~CODTooltip()
{
    currentTool = ODToolInfo();  // the tip shows no more: every handle goes with its tool
    RemoveAllTools();
    ReleaseKeptForTip();
    if (helpIcon)
        DestroyIcon(helpIcon);
    // By now the tool handles are gone. Clearing currentTool first made ShownTipHolds answer no
    // for them, so nothing was put aside for a tip still on screen.
    RemoveAllNamedImages();
    lineWidths.clear();
    lineHeights.clear();
    if (m_hWnd)
        DestroyWindow();
}

// The window starts hidden and without a size; PlaceWindow gives it both. Behaviour, font and
// sizes are reset here, so values set before Create are lost and callers should set theirs
// afterwards.
BOOL CODTooltip::Create(CWnd* parentWindow, BOOL balloon)
{
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, nullptr, WS_POPUP, 0, 0, 0, 0, SafeHwnd(parentWindow),
                  nullptr))
        return FALSE;
    parent = parentWindow;
    defaultBehaviour = kReshowOnMove;
    SetDefaultFont();
    SetDefaultSizes(balloon);
    ODMarkControlWindow(m_hWnd, "ODToolTip", kODToolTipCode);
    return TRUE;
}

// Changes the class-wide colours alone. Tooltips that exist take them over when the theme message
// reaches DefWindowProc, new ones in their constructor.
void CODTooltip::LoadSkin()
{
    for (int i = 0; i < 9; ++i) classColors[i] = ODGetSkinColor("ODToolTip", kColourKeys[i], classColors[i]);
}

LRESULT CODTooltip::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ODRegisterThemeMsg()) {
        // Colours set through SetColor are marked and keep their value; the unmarked ones take the
        // new class colours.
        for (int i = 16; i < kColourCount; ++i)
            if (!colourSet[i])
                colours[i] = classColors[i - 16];
        Invalidate(TRUE);
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

LRESULT CODTooltip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: Paint(); return 0;
    // Nothing is erased beforehand, since Paint copies a finished image to the window and an
    // erased background would flicker.
    case WM_ERASEBKGND: return FALSE;
    case WM_TIMER:
        if (wParam == kShowTimer)
            OnShowTimer();
        else if (wParam == kAutopopTimer)
            OnAutopopTimer();
        break;
    case WM_DESTROY:
        KillTimer(kShowTimer);
        KillTimer(kAutopopTimer);
        break;
    case WM_KILLFOCUS: {
        // The base class handles the focus change before the tip is hidden, and its result is what
        // the sender gets.
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        Pop();
        return result;
    }
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CODTooltip::PreTranslateMessage(MSG* msg)
{
    // The tip sees the message before the base class, which may consume it.
    RelayEvent(msg);
    return CWnd::PreTranslateMessage(msg);
}

CString CODTooltip::LoadText(UINT id) const
{
    CString text;
    text.LoadString(ODGetResourceInstance(), id);
    return text;
}

// The tools own their icons and bitmaps; one handle may be held by several records (SetTool
// with a copy of another tool's record), and it goes once, with the last record that holds it.
BOOL CODTooltip::IsHeld(HGDIOBJ handle) const
{
    // Looks through the registered tools only; currentTool and the kept handles are copies and do
    // not count as holders.
    for (const ODToolInfo& tool : tools)
        if (HGDIOBJ(tool.hIcon) == handle || HGDIOBJ(tool.hBkBitmap) == handle)
            return TRUE;
    return FALSE;
}

// Visibility is part of the test: once the window is hidden, currentTool may still name the handle
// but no longer protects it.
BOOL CODTooltip::ShownTipHolds(HGDIOBJ handle) const
{
    return m_hWnd && IsWindowVisible() &&
           (HGDIOBJ(currentTool.hIcon) == handle || HGDIOBJ(currentTool.hBkBitmap) == handle);
}

// Call this after the record has left tools or been overwritten there; otherwise IsHeld finds the
// record itself and nothing is released. A handle that the visible tip still draws is put aside
// and goes when the tip is hidden.
void CODTooltip::ReleaseUnheld(const ODToolInfo& released)
{
    if (released.hIcon && !IsHeld(released.hIcon)) {
        if (ShownTipHolds(released.hIcon))
            keptIcon = released.hIcon;
        else
            DestroyToolIcon(released.hIcon);
    }
    if (released.hBkBitmap && !IsHeld(released.hBkBitmap)) {
        if (ShownTipHolds(released.hBkBitmap))
            keptBitmap = released.hBkBitmap;
        else
            DestroyToolBitmap(released.hBkBitmap);
    }
}

// Pop calls this after hiding the window. If a tool has taken the handle again in the meantime,
// only the kept slot is cleared and that tool remains the owner.
void CODTooltip::ReleaseKeptForTip()
{
    if (keptIcon && !ShownTipHolds(keptIcon)) {
        if (!IsHeld(keptIcon))
            DestroyToolIcon(keptIcon);
        keptIcon = nullptr;
    }
    if (keptBitmap && !ShownTipHolds(keptBitmap)) {
        if (!IsHeld(keptBitmap))
            DestroyToolBitmap(keptBitmap);
        keptBitmap = nullptr;
    }
}

// Runs before a handle is destroyed and clears it from the copies that do not own it: currentTool,
// the records lent to notification receivers, and the kept slots. Without this, a later paint
// could draw with a deleted handle.
void CODTooltip::LetGo(HGDIOBJ handle)
{
    const auto letGo = [handle](ODToolInfo& copy) {
        if (HGDIOBJ(copy.hIcon) == handle)
            copy.hIcon = nullptr;
        if (HGDIOBJ(copy.hBkBitmap) == handle)
            copy.hBkBitmap = nullptr;
    };
    letGo(currentTool);
    // Notifications can nest, so the chain is followed from the innermost copy outwards.
    for (NotifiedCopy* reading = notifiedCopies; reading; reading = reading->outer) letGo(*reading->tool);
    if (HGDIOBJ(keptIcon) == handle)
        keptIcon = nullptr;
    if (HGDIOBJ(keptBitmap) == handle)
        keptBitmap = nullptr;
}

void CODTooltip::DestroyToolIcon(HICON icon)
{
    LetGo(icon);
    DestroyIcon(icon);
}

void CODTooltip::DestroyToolBitmap(HBITMAP bitmap)
{
    LetGo(bitmap);
    const GdiObject<HBITMAP> last(bitmap);  // no tool holds it any more: deleted here
}

void CODTooltip::ReplaceTool(size_t index, const ODToolInfo& tool)
{
    // The old record is copied because the next line overwrites it. Releasing comes last, so a
    // handle present in both the old and the new record is still found by IsHeld and survives.
    const ODToolInfo previous = tools[index];
    tools[index] = tool;
    ReleaseUnheld(previous);
}

// The other AddTool forms end here. The tool takes over the icon and the bitmap, and the caller
// must not destroy them.
BOOL CODTooltip::AddTool(CWnd* wnd, const CString& text, HICON icon, LPCRECT rect, UINT id, HBITMAP bkBitmap)
{
    ODToolInfo tool;
    tool.hWnd = SafeHwnd(wnd);
    tool.nIDTool = id;
    if (rect)
        tool.rect = *rect;
    tool.hIcon = icon;
    tool.hBkBitmap = bkBitmap;
    tool.text = text;
    // The window alone identifies a tool here, not the id or the rectangle: a second call for the
    // same window replaces the whole record, its own options included.
    const int existing = FindToolByWnd(wnd);
    if (existing >= 0) {
        ReplaceTool(size_t(existing), tool);
    } else {
        tools.push_back(tool);
    }
    return TRUE;
}

BOOL CODTooltip::AddTool(CWnd* wnd, LPCSTR text, LPCRECT rect, UINT id)
{
    return AddTool(wnd, CString(text ? text : ""), nullptr, rect, id, nullptr);
}

BOOL CODTooltip::AddTool(CWnd* wnd, UINT textId, HICON icon, LPCRECT rect, UINT id, HBITMAP bkBitmap)
{
    return AddTool(wnd, LoadText(textId), icon, rect, id, bkBitmap);
}

BOOL CODTooltip::AddTool(CWnd* wnd, UINT textId, LPCRECT rect, UINT id)
{
    return AddTool(wnd, LoadText(textId), nullptr, rect, id, nullptr);
}

BOOL CODTooltip::AddTool(CWnd* wnd, const CString& text, UINT iconId, int iconCx, int iconCy, LPCRECT rect, UINT id,
                         UINT bitmapId)
{
    const HINSTANCE module = ODGetResourceInstance();
    // The images are loaded without LR_SHARED, so they are private handles that the tool can
    // destroy later. Id 0 means no image, and a failed load adds the tool without one.
    HICON icon = iconId ? HICON(LoadImageA(module, MAKEINTRESOURCEA(iconId), IMAGE_ICON, iconCx, iconCy, 0)) : nullptr;
    HBITMAP bitmap =
        bitmapId ? HBITMAP(LoadImageA(module, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, 0)) : nullptr;
    return AddTool(wnd, text, icon, rect, id, bitmap);
}

BOOL CODTooltip::AddTool(CWnd* wnd, UINT textId, UINT iconId, int iconCx, int iconCy, LPCRECT rect, UINT id,
                         UINT bitmapId)
{
    return AddTool(wnd, LoadText(textId), iconId, iconCx, iconCy, rect, id, bitmapId);
}

// The id alone selects the tool, and the first match wins. A tip already on screen works from
// currentTool, a copy, so the new text appears when the tool is next shown.
void CODTooltip::UpdateTipText(LPCSTR text, CWnd* /*wnd*/, UINT id)
{
    const int index = FindToolById(id);
    if (index >= 0)
        tools[size_t(index)].text = text ? text : "";
}

void CODTooltip::UpdateTipText(UINT textId, CWnd* wnd, UINT id) { UpdateTipText(LoadText(textId), wnd, id); }

// The copy carries the tool's own handles; they still belong to the tool, so the caller must not
// destroy them.
BOOL CODTooltip::GetTool(int index, ODToolInfo* out) const
{
    const ODToolInfo* tool = ToolAt(index);
    if (!tool || !out)
        return FALSE;
    *out = *tool;
    return TRUE;
}

void CODTooltip::SetTool(int index, const ODToolInfo* info)
{
    if (IsValidTool(index) && info)
        ReplaceTool(size_t(index), *info);
}

BOOL CODTooltip::RemoveTool(int index)
{
    if (!IsValidTool(index))
        return FALSE;
    // The copy keeps the handles known after the erase, and ReleaseUnheld needs the record gone
    // from tools. Later tools move down by one index.
    const ODToolInfo removed = tools[size_t(index)];
    tools.erase(tools.begin() + index);
    ReleaseUnheld(removed);
    return TRUE;
}

void CODTooltip::RemoveAllTools()
{
    while (!tools.empty()) RemoveTool(GetToolCount() - 1);
}

int CODTooltip::FindToolByWnd(CWnd* wnd) const
{
    const HWND hwnd = SafeHwnd(wnd);
    for (size_t i = 0; i < tools.size(); ++i)
        if (tools[i].hWnd == hwnd)
            return int(i);
    return -1;
}

int CODTooltip::FindToolById(UINT id) const
{
    for (size_t i = 0; i < tools.size(); ++i)
        if (tools[i].nIDTool == id)
            return int(i);
    return -1;
}

// The point is in the parent's client coordinates. Returns the index of the first matching tool,
// or -1.
int CODTooltip::HitTest(POINT p) const
{
    if (!parent || !parent->GetSafeHwnd())
        return -1;
    POINT screen = p;
    ::ClientToScreen(parent->GetSafeHwnd(), &screen);
    HWND under = WindowFromPoint(screen);
    if (under == parent->GetSafeHwnd()) {
        // WindowFromPoint passes over disabled windows and reports the parent instead, so the
        // child is looked up again here. Disabled children are found only with kDisabledChildren.
        // Where there is no child the parent itself comes back, so tools on the parent work too.
        const UINT skip = (defaultStyles & kDisabledChildren) ? CWP_ALL : CWP_SKIPDISABLED;
        under = SafeHwnd(parent->ChildWindowFromPoint(p, skip));
    }
    for (size_t i = 0; i < tools.size(); ++i) {
        const ODToolInfo& tool = tools[i];
        if (tool.hWnd != under)
            continue;
        POINT local = screen;
        ::ScreenToClient(under, &local);
        // The rectangle is in the tool window's client coordinates, and an empty one stands for
        // the whole window. Right and bottom edges are outside: with {0, 0, 50, 20}, x = 49 hits
        // and x = 50 does not.
        if (IsRectEmpty(&tool.rect) || PtInRect(&tool.rect, local))
            return int(i);
    }
    return -1;
}

// Options.

void CODTooltip::ModifyStyles(DWORD add, DWORD remove, int index)
{
    if (ODToolInfo* tool = ToolAt(index)) {
        // A tool without styles of its own starts from the current defaults and stops following
        // them from then on. With defaults 0x05, remove 0x01 and add 0x08 give 0x0C. A bit in both
        // arguments ends up set, as add comes last.
        const DWORD current = (tool->mask & 0x01) ? tool->styles : defaultStyles;
        tool->styles = (current & ~remove) | add;
        tool->mask |= 0x01;
    } else {
        defaultStyles = (defaultStyles & ~remove) | add;
    }
}

DWORD CODTooltip::GetStyles(int index) const
{
    const ODToolInfo* tool = ToolAt(index);
    return tool && (tool->mask & 0x01) ? tool->styles : defaultStyles;
}

void CODTooltip::SetEffectBk(int effect, BYTE granularity, int index)
{
    if (ODToolInfo* tool = ToolAt(index)) {
        tool->effect = DWORD(effect);
        tool->granularity = granularity;
        // One mask bit covers both the effect and the granularity, so a tool has its own values
        // for both or for neither.
        tool->mask |= 0x02;
    } else {
        defaultEffect = DWORD(effect);
        defaultGranularity = granularity;
    }
}

int CODTooltip::GetEffectBk(BYTE* granularity, int index) const
{
    const ODToolInfo* tool = ToolAt(index);
    const bool own = tool && (tool->mask & 0x02);
    if (granularity)
        *granularity = BYTE(own ? tool->granularity : defaultGranularity);
    return int(own ? tool->effect : defaultEffect);
}

void CODTooltip::SetBkColors(COLORREF begin, COLORREF mid, COLORREF end, int index)
{
    if (ODToolInfo* tool = ToolAt(index)) {
        tool->crBegin = begin;
        tool->crMid = mid;
        tool->crEnd = end;
        tool->mask |= 0x04;
    } else {
        // SetColor also marks the three defaults as set, so a later theme change leaves them
        // alone.
        SetColor(17, begin);
        SetColor(18, mid);
        SetColor(19, end);
    }
}

void CODTooltip::GetBkColors(COLORREF* begin, COLORREF* mid, COLORREF* end, int index) const
{
    const ODToolInfo* tool = ToolAt(index);
    const bool own = tool && (tool->mask & 0x04);
    if (begin)
        *begin = own ? tool->crBegin : colours[17];
    if (mid)
        *mid = own ? tool->crMid : colours[18];
    if (end)
        *end = own ? tool->crEnd : colours[19];
}

// Bit 0 chooses the side: 0 and 2 extend the tip to the left of the point, 1 and 3 to the right.
// Bit 1 chooses the height: 0 and 1 lie above, 2 and 3 below. Larger values are ignored.
void CODTooltip::SetDirection(UINT direction, int index)
{
    if (direction >= 4)
        return;
    if (ODToolInfo* tool = ToolAt(index)) {
        tool->direction = direction;
        tool->mask |= 0x08;
    } else {
        defaultDirection = direction;
    }
}

UINT CODTooltip::GetDirection(int index) const
{
    const ODToolInfo* tool = ToolAt(index);
    return UINT(tool && (tool->mask & 0x08) ? tool->direction : defaultDirection);
}

void CODTooltip::SetBehaviour(DWORD behaviour, int index)
{
    if (ODToolInfo* tool = ToolAt(index)) {
        tool->behaviour = behaviour;
        tool->mask |= 0x10;
    } else {
        defaultBehaviour = behaviour;
    }
}

DWORD CODTooltip::GetBehaviour(int index) const
{
    const ODToolInfo* tool = ToolAt(index);
    return tool && (tool->mask & 0x10) ? tool->behaviour : defaultBehaviour;
}

// A cleared bit sends that option back to the defaults the next time it is resolved; a bit set
// here brings whatever value the record already stores into force.
void CODTooltip::SetToolMask(int index, DWORD mask)
{
    if (ODToolInfo* tool = ToolAt(index))
        tool->mask = mask;
}

void CODTooltip::ModifyToolMask(int index, DWORD add, DWORD remove)
{
    if (ODToolInfo* tool = ToolAt(index))
        tool->mask = (tool->mask & ~remove) | add;
}

DWORD CODTooltip::GetToolMask(int index) const
{
    const ODToolInfo* tool = ToolAt(index);
    return tool ? tool->mask : 0;
}

void CODTooltip::SetColor(int index, COLORREF colour)
{
    if (index < 0 || index >= kColourCount)
        return;
    colours[index] = colour;
    colourSet[index] = TRUE;
}

// An index out of range gives the foreground colour, number 16.
COLORREF CODTooltip::GetColor(int index) const { return colours[index >= 0 && index < kColourCount ? index : 16]; }

void CODTooltip::SetDefaultColors(BOOL mark)
{
    for (int i = 0; i < 16; ++i) SetColor(i, kFixedColours[i]);
    for (int i = 16; i < kColourCount; ++i) {
        // SetColor marks the colour as set, so the line after it must follow to put the requested
        // mark in place. With TRUE the present class colours are frozen against theme changes.
        SetColor(i, classColors[i - 16]);
        colourSet[i] = mark;
    }
}

void CODTooltip::SetSize(int index, int value)
{
    if (index >= 0 && index < kSizeCount)
        sizes[index] = value;
}

int CODTooltip::GetSize(int index) const { return index >= 0 && index < kSizeCount ? sizes[index] : 0; }

void CODTooltip::SetDefaultSizes(BOOL balloon)
{
    std::memcpy(sizes, balloon ? kBalloonSizes : kPlainSizes, sizeof sizes);
}

// The types have the numbers of TTDT_AUTOPOP (2) and TTDT_INITIAL (3); other types are ignored.
void CODTooltip::SetDelayTime(DWORD type, int ms)
{
    if (type == 2)
        autopopDelay = ms;
    else if (type == 3)
        initialDelay = ms;
}

int CODTooltip::GetDelayTime(DWORD type) const { return type == 2 ? autopopDelay : type == 3 ? initialDelay : 0; }

// The parent's handle is taken at the time of the call, so this has an effect only after Create
// with a parent.
void CODTooltip::SetNotify(BOOL notify) { notifyWindow = notify && parent ? parent->GetSafeHwnd() : nullptr; }

void CODTooltip::SetFont(CFont* value)
{
    if (value && value->GetSafeHandle())
        value->GetLogFont(&font);
}

void CODTooltip::SetFont(const LOGFONTA* value)
{
    if (value)
        font = *value;
}

void CODTooltip::SetFont(LPCSTR face, int points, BYTE underline, BOOL bold, BYTE strikeOut, BYTE italic)
{
    LOGFONTA made = {};
    HDC dc = ::GetDC(m_hWnd);
    // A negative height asks for the character height without internal leading: 9 points at 96
    // dots per inch give -12.
    made.lfHeight = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ::ReleaseDC(m_hWnd, dc);
    made.lfWeight = bold ? 700 : 400;
    made.lfUnderline = underline;
    made.lfStrikeOut = strikeOut;
    made.lfItalic = italic;
    // A long face name is cut to 31 characters and its terminator.
    if (face)
        lstrcpynA(made.lfFaceName, face, LF_FACESIZE);
    font = made;
}

void CODTooltip::SetDefaultFont()
{
    if (const LOGFONTA* status = ODGetStatusBarFont())
        font = *status;
}

void CODTooltip::GetFont(CFont* out) const
{
    if (out)
        out->CreateFontIndirect(&font);
}

// Showing and hiding.

void CODTooltip::Pop()
{
    if (shownTool == kFreeTip)
        shownTool = -1;
    if (!m_hWnd)
        return;
    KillTimer(kShowTimer);
    KillTimer(kAutopopTimer);
    ShowWindow(SW_HIDE);
    // This must follow the hiding, because a visible tip still holds its handles.
    ReleaseKeptForTip();
}

BOOL CODTooltip::IsCursorOverTip() const
{
    POINT cursor;
    return m_hWnd && IsWindowVisible() && GetCursorPos(&cursor) && WindowFromPoint(cursor) == m_hWnd;
}

void CODTooltip::RelayEvent(MSG* msg)
{
    if (!msg || !m_hWnd)
        return;
    if (IsHideMessage(msg->message)) {
        Pop();
        return;
    }
    if (msg->message != WM_MOUSEMOVE)
        return;
    // The coordinates are signed: on a screen to the left of the primary one, 0xFFFF means -1, not
    // 65535.
    POINT p = {short(LOWORD(msg->lParam)), short(HIWORD(msg->lParam))};
    ::ClientToScreen(msg->hwnd, &p);
    // Windows also sends mouse moves when windows appear or vanish under a resting mouse; without
    // this test the tip's own display would count as movement.
    if (p.x == lastPoint.x && p.y == lastPoint.y)
        return;
    // A free tip ignores mouse movement; a click, a key, the autopop timer or loss of focus ends
    // it.
    if (pendingTool == kFreeTip || shownTool == kFreeTip)
        return;
    if (!(defaultStyles & kShowInactive) && !::GetActiveWindow())
        return;
    lastPoint = p;
    POINT local = p;
    if (parent)
        ::ScreenToClient(parent->GetSafeHwnd(), &local);
    const int tool = HitTest(local);
    // These are the options of the tool last prepared, whose tip may be on screen, not those of
    // the tool now under the mouse.
    const DWORD behaviour = currentTool.behaviour;
    if (!IsValidTool(tool)) {
        if (!(IsCursorOverTip() && (behaviour & kStayOverTip))) {
            Pop();
            // Forgetting both tools lets a return to the same tool count as a fresh visit.
            pendingTool = shownTool = -1;
        }
        return;
    }
    if (tool == shownTool) {
        if (IsWindowVisible() && (behaviour & kStayOverTip))
            return;
        // Without kReshowOnMove the first move hides the tip, and it stays away until the mouse
        // has left the tool.
        if (behaviour & kReshowOnMove)
            ShowTool(tool, TRUE);
        else
            Pop();
        return;
    }
    // With a tip already visible the next tool's tip follows at once; otherwise the initial delay
    // applies, and further moves restart it.
    ShowTool(tool, !IsWindowVisible());
}

void CODTooltip::ShowTool(int tool, BOOL delayed)
{
    // Pop hides the old tip while currentTool still describes it; only then is the record
    // replaced. The options are resolved in the copy, so the tool itself keeps following the
    // defaults.
    shownTool = -1;
    Pop();
    if (!IsValidTool(tool))
        return;
    currentTool = tools[size_t(tool)];
    ResolveOptions(currentTool);
    pendingTool = tool;
    if (delayed)
        SetTimer(kShowTimer, UINT(initialDelay));
    else
        OnShowTimer();
}

// The point is in the parent's client coordinates. The record does not enter tools, so the icon
// remains the caller's and must live as long as the tip may show.
void CODTooltip::ShowHelpTooltip(POINT* point, const CString& text, HICON icon)
{
    if (!point || !m_hWnd)
        return;
    ODToolInfo tool;
    tool.hWnd = SafeHwnd(parent);
    tool.text = text;
    tool.hIcon = icon;
    currentTool = tool;
    ResolveOptions(currentTool);
    shownTool = -1;
    // This value makes OnShowTimer skip its cursor checks and use lastPoint.
    pendingTool = kFreeTip;
    lastPoint = *point;
    if (parent)
        ::ClientToScreen(parent->GetSafeHwnd(), &lastPoint);
    OnShowTimer();
}

// The icon loaded here is the tooltip's own: it lives while its tip may show, until the next
// help tip of this form or the tooltip's end.
void CODTooltip::ShowHelpTooltip(POINT* point, UINT textId, UINT iconId)
{
    if (!point || !m_hWnd)
        return;
    HICON icon =
        iconId ? HICON(LoadImageA(ODGetResourceInstance(), MAKEINTRESOURCEA(iconId), IMAGE_ICON, 0, 0, 0)) : nullptr;
    // The new tip replaces currentTool before the previous icon is destroyed, so the tip on screen
    // does not refer to a dead icon.
    ShowHelpTooltip(point, LoadText(textId), icon);
    if (helpIcon && helpIcon != icon)
        DestroyIcon(helpIcon);
    helpIcon = icon;
}

// Fills in the options whose mask bits are clear and leaves the mask alone, so a repeated call
// picks up defaults changed in between.
void CODTooltip::ResolveOptions(ODToolInfo& tool) const
{
    if (!(tool.mask & 0x01))
        tool.styles = defaultStyles;
    if (!(tool.mask & 0x02)) {
        tool.effect = defaultEffect;
        tool.granularity = defaultGranularity;
    }
    if (!(tool.mask & 0x04)) {
        tool.crBegin = colours[17];
        tool.crMid = colours[18];
        tool.crEnd = colours[19];
    }
    if (!(tool.mask & 0x08))
        tool.direction = defaultDirection;
    if (!(tool.mask & 0x10))
        tool.behaviour = defaultBehaviour;
}

void CODTooltip::OnShowTimer()
{
    // Window timers repeat, and Pop stops this one, so each delay leads to one attempt.
    Pop();
    POINT at = lastPoint;
    if (pendingTool != kFreeTip) {
        POINT cursor;
        GetCursorPos(&cursor);
        POINT local = cursor;
        if (parent)
            ::ScreenToClient(parent->GetSafeHwnd(), &local);
        // The mouse may have gone elsewhere during the delay without a message being relayed, so
        // the tool, the resting position and the index are checked again.
        if (HitTest(local) != pendingTool)
            return;
        if (cursor.x != lastPoint.x || cursor.y != lastPoint.y)
            return;
        if (!IsValidTool(pendingTool))
            return;
        at = cursor;
    }
    // Tips below the point start 20 pixels lower to clear the mouse pointer: y = 100 becomes 120.
    if (currentTool.direction == 2 || currentTool.direction == 3)
        at.y += 20;
    DisplayAt(at);
    // A delay of 0 keeps the tip up until something else hides it.
    if (autopopDelay != 0 && !(currentTool.behaviour & kNoAutopop))
        SetTimer(kAutopopTimer, UINT(autopopDelay));
}

void CODTooltip::OnAutopopTimer()
{
    // The timer keeps running here, so the tip is tested again after another autopop delay.
    if (IsWindowVisible() && IsCursorOverTip() && (currentTool.behaviour & kNoPopOverTip))
        return;
    Pop();
}

void CODTooltip::DisplayAt(POINT p)
{
    if (!activated || !m_hWnd)
        return;
    ResolveOptions(currentTool);
    if (notifyWindow) {
        // The receiver gets a copy and may change its text, options and rectangle as well as the
        // point. For its benefit the rectangle is mapped from the tool's window to the parent's
        // coordinates.
        ODToolInfo copy = currentTool;
        if (parent && copy.hWnd && !IsRectEmpty(&copy.rect))
            MapWindowPoints(copy.hWnd, parent->GetSafeHwnd(), reinterpret_cast<POINT*>(&copy.rect), 2);
        const UINT id = UINT(GetDlgCtrlID());
        ODTooltipNotify record = {{m_hWnd, id, kODTooltipShowCode}, &p, &copy};
        // The receiver may remove or replace tools meanwhile: what they destroy leaves the copy too.
        NotifiedCopy reading = {&copy, notifiedCopies};
        notifiedCopies = &reading;
        ::SendMessageA(notifyWindow, WM_NOTIFY, WPARAM(id), LPARAM(&record));
        // The entry lives on this stack frame, so it must leave the chain before the function
        // returns.
        notifiedCopies = reading.outer;
        // The copy's rectangle is in the parent's coordinates by now, so the original one is put
        // back.
        const RECT keep = currentTool.rect;
        currentTool = copy;
        currentTool.rect = keep;
    }
    if (!currentTool.hIcon && currentTool.text.IsEmpty())
        return;
    {
        CClientDC screen(nullptr);
        CDC measure;
        measure.CreateCompatibleDC(&screen);
        RECT window;
        GetWindowRect(&window);
        textSize = DrawMarkup(&measure, window, currentTool.text, TRUE);
    }
    iconSize = ODGetIconSize(currentTool.hIcon);
    SIZE content = textSize;
    if (iconSize.cx != 0 || iconSize.cy != 0) {
        // The gap between icon and text is added only if there is text. Text of 100 by 16 and an
        // icon of 32 by 32 with a margin of 12 give 144 by 32.
        content.cx = textSize.cx + iconSize.cx + (textSize.cx ? sizes[kMarginX] : 0);
        content.cy = std::max(textSize.cy, iconSize.cy);
    }
    // With those numbers the width is 144 + 24 = 168. The height includes the anchor strip even if
    // the anchor is not drawn: 32 + 16 + 24 = 72 for an anchor height of 16 and a vertical margin
    // of 12.
    int width = content.cx + 2 * sizes[kMarginX];
    int height = content.cy + sizes[kAnchorH] + 2 * sizes[kMarginY];
    if (currentTool.styles & kShadow) {
        width += sizes[kShadowX];
        height += sizes[kShadowY];
    }
    if (currentTool.effect >= 7 && currentTool.effect <= 15)
        RenderEffect(RECT{0, 0, width, height}, int(currentTool.effect), BYTE(currentTool.granularity), 5,
                     currentTool.crBegin);
    PlaceWindow(p, RECT{0, 0, width, height});
}

// Takes a rectangle of the right size and returns it placed on the screen. Each axis tries the
// wanted direction and flips if that does not fit; the second try is accepted as it comes.
void CODTooltip::ComputePlacement(POINT p, RECT* rect)
{
    HDC screen = ::GetDC(nullptr);
    const int W = GetDeviceCaps(screen, HORZRES), H = GetDeviceCaps(screen, VERTRES);
    ::ReleaseDC(nullptr, screen);
    const int w = rect->right - rect->left, h = rect->bottom - rect->top;
    const int margin = sizes[kAnchorMargin];
    UINT d = currentTool.direction & 3;
    auto fitX = [&](UINT dir, int& left, int& right) {
        if (dir == 0 || dir == 2) {
            right = std::min(int(p.x) + margin, W);
            left = right - w;
        } else {
            left = p.x < margin ? 0 : p.x - margin;
            right = left + w;
        }
        return left >= 0 && right <= W;
    };
    int left = 0, right = 0;
    if (!fitX(d, left, right)) {
        // Flipping bit 0 swaps left and right and keeps above or below. With x = 100, margin 12
        // and width 200, direction 0 gives 88 pixels off the left edge; direction 1 gives 88 to
        // 288.
        d ^= 1;
        fitX(d, left, right);
    }
    auto fitY = [&](UINT dir, int& top, int& bottom) {
        if (dir == 0 || dir == 1) {
            bottom = std::min(int(p.y), H);
            top = bottom - h;
        } else {
            top = std::max(int(p.y), 0);
            bottom = top + h;
        }
        return top >= 0 && bottom <= H;
    };
    int top = 0, bottom = 0;
    if (!fitY(d, top, bottom)) {
        // Flipping bit 1 keeps the side chosen above. With y = 30 and height 72 the tip would
        // begin at -42, so it moves below and covers 30 to 102.
        d ^= 2;
        fitY(d, top, bottom);
    }
    // The region and the drawing use the direction actually taken, which may differ from the
    // tool's.
    effectiveDirection = d;
    *rect = RECT{left, top, right, bottom};
    // The rectangle includes the shadow on its right, so the body ends short of the intended edge;
    // the shift brings the body's right edge back to it.
    if ((currentTool.styles & kShadow) && (d == 0 || d == 2))
        OffsetRect(rect, sizes[kShadowX], sizes[kShadowY]);
}

void CODTooltip::PlaceWindow(POINT p, RECT rect)
{
    // The window is moved before the region is made, because CreateBalloonRegion converts the
    // point to client coordinates and needs the final position. The 2 extra pixels leave room for
    // regions that reach one pixel past the size and for the last row and column, which Paint
    // leaves out.
    ComputePlacement(p, &rect);
    ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left + 2, rect.bottom - rect.top + 2,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOCOPYBITS);
    if (currentTool.styles & kShadow) {
        rect.right -= sizes[kShadowX];
        rect.bottom -= sizes[kShadowY];
    }
    const GdiObject<HRGN> previousBalloon(balloonRegion.Release()), previousShadow(shadowRegion.Release());
    balloonRegion.Reset(CreateBalloonRegion(rect.right - rect.left, rect.bottom - rect.top, p));
    // SetWindowRgn takes ownership of the region it is given, so the window gets a copy and
    // balloonRegion stays available for drawing.
    GdiObject<HRGN> window(CreateRectRgn(0, 0, 0, 0));
    CombineRgn(window.Get(), balloonRegion.Get(), nullptr, RGN_COPY);
    if (currentTool.styles & kShadow) {
        // Without the shadow style shadowRegion stays empty, which DrawContent tests.
        shadowRegion.Reset(CreateRectRgn(0, 0, 0, 0));
        CombineRgn(shadowRegion.Get(), balloonRegion.Get(), nullptr, RGN_COPY);
        OffsetRgn(shadowRegion.Get(), sizes[kShadowX], sizes[kShadowY]);
        CombineRgn(window.Get(), window.Get(), shadowRegion.Get(), RGN_OR);
    }
    if (window.Get() && SetWindowRgn(window.Get(), FALSE))
        window.Release();  // the window owns it from here
}

// The size excludes the shadow, and the caller owns the region returned. The anchor strip is taken
// from the side that faces the point: the bottom for a tip above it, the top for one below.
HRGN CODTooltip::CreateBalloonRegion(int w, int h, POINT p) const
{
    RECT r = {0, 0, w, h};
    POINT tip = p;
    if (m_hWnd)
        ::ScreenToClient(m_hWnd, &tip);
    const UINT d = effectiveDirection;
    int base;
    if (d == 0 || d == 1) {
        r.bottom -= sizes[kAnchorH];
        base = r.bottom;
    } else {
        r.top += sizes[kAnchorH];
        base = r.top;
    }
    HRGN body = (currentTool.styles & kRounded)
                    ? CreateRoundRectRgn(r.left, r.top, r.right + 1, r.bottom + 1, sizes[kCornerW], sizes[kCornerH])
                    : CreateRectRgn(r.left, r.top, r.right + 1, r.bottom + 1);
    if (currentTool.styles & kAnchor) {
        int x1, x2;
        if (d == 0 || d == 2) {
            // With width 168, anchor margin 16 and anchor width 12 the triangle stands on x = 152
            // and 140. ComputePlacement uses the same margin, so unless the screen edge interferes
            // the point lies in line with x1.
            x1 = r.right - sizes[kAnchorMargin];
            x2 = x1 - sizes[kAnchorW];
        } else {
            x1 = r.left + sizes[kAnchorMargin];
            x2 = x1 + sizes[kAnchorW];
        }
        const POINT triangle[3] = {tip, {x1, base}, {x2, base}};
        const GdiObject<HRGN> anchor(CreatePolygonRgn(triangle, 3, ALTERNATE));
        CombineRgn(body, body, anchor.Get(), RGN_OR);
    }
    return body;
}

void CODTooltip::Paint()
{
    PAINTSTRUCT ps;
    HDC target = ::BeginPaint(m_hWnd, &ps);
    // A request without a tool waiting (a theme change, an uncovered tip) only validates.
    if (pendingTool == kFreeTip || IsValidTool(pendingTool)) {
        // A tool counts as shown from its first paint; RelayEvent depends on this to tell a
        // waiting tip from one that has appeared.
        shownTool = pendingTool;
        pendingTool = -1;
    }
    if (shownTool == kFreeTip || IsValidTool(shownTool)) {
        RECT client;
        GetClientRect(&client);
        client.right -= 1;
        client.bottom -= 1;
        RECT onScreen = client;
        ClientToScreen(&onScreen);
        CDC* window = CDC::FromHandle(target);
        CBitmap canvas;  // before the DC that holds it: deleted only once the DC has let it go
        CDC memory;
        if (memory.CreateCompatibleDC(window) &&
            canvas.CreateCompatibleBitmap(window, client.right - client.left, client.bottom - client.top)) {
            memory.SelectObject(&canvas);
            CClientDC screen(nullptr);
            // The image starts from the screen pixels at the tip's place, so the shadow can darken
            // them.
            memory.BitBlt(0, 0, client.right, client.bottom, &screen, onScreen.left, onScreen.top, SRCCOPY);
            DrawContent(&memory, client);
            window->BitBlt(0, 0, client.right, client.bottom, &memory, 0, 0, SRCCOPY);
        }
    }
    ::EndPaint(m_hWnd, &ps);
}

// Works on its own copy of the rectangle, which shrinks step by step: shadow, margins, anchor
// strip, icon, and what is left holds the text.
void CODTooltip::DrawContent(CDC* dc, RECT r)
{
    dc->SetBkMode(TRANSPARENT);
    const DWORD styles = currentTool.styles;
    if ((styles & kShadow) && shadowRegion.Get()) {
        CBrush shade(colours[23]);
        const int old = dc->SetROP2(R2_MASKPEN);  // destination AND colour: darkens what lies beneath
        ::FillRgn(*dc, shadowRegion.Get(), shade);
        dc->SetROP2(old);
        r.right -= sizes[kShadowX];
        r.bottom -= sizes[kShadowY];
    }
    // The clip keeps the background off the shadow, and it is lifted again before the border is
    // drawn.
    if (balloonRegion.Get())
        ::SelectClipRgn(*dc, balloonRegion.Get());
    DrawBackground(dc, &r);
    ::SelectClipRgn(*dc, nullptr);
    if (balloonRegion.Get()) {
        CBrush border(colours[24]);
        ::FrameRgn(*dc, balloonRegion.Get(), border, sizes[kBorderW], sizes[kBorderH]);
    }
    // These margins and the anchor strip must match what DisplayAt added to the size, or the
    // measured text no longer fits.
    InflateRect(&r, -sizes[kMarginX], -sizes[kMarginY]);
    if (effectiveDirection == 2 || effectiveDirection == 3)
        r.top += sizes[kAnchorH];
    else
        r.bottom -= sizes[kAnchorH];
    if (currentTool.hIcon) {
        // The icon sits at the top unless a style says otherwise. Centred between 12 and 60, an
        // icon 32 high starts at 12 + (60 - 32 - 12) / 2 = 20.
        int y = r.top;
        if (styles & kIconVCentre)
            y = r.top + (r.bottom - iconSize.cy - r.top) / 2;
        else if (styles & kIconBottom)
            y = r.bottom - iconSize.cy;
        dc->DrawState(CPoint(r.left, y), CSize(iconSize), currentTool.hIcon, DSS_NORMAL);
        // The same gap as in DisplayAt's width, so the text keeps the width it was measured with.
        r.left += sizes[kMarginX] + iconSize.cx;
    }
    // The height comes from DisplayAt's measurement. If both styles are set, the bottom one wins.
    if (styles & kTextBottom)
        r.top = r.bottom - textSize.cy;
    else if (styles & kTextVCentre)
        r.top += (r.bottom - textSize.cy - r.top) / 2;
    dc->SetTextColor(colours[16]);  // the text starts in the foreground colour
    DrawMarkup(dc, r, currentTool.text, FALSE);
}
