// CODDialog: skin values, initialisation, the custom frame (size, paint, region), the client
// background, the caption buttons, timers, the caption text and the tooltip.
#include "CODDialog.h"

#include <cstring>

#include "CODButton.h"
#include "CODMemDC.h"
#include "CODStatic.h"
#include "Exceptions.h"
#include "GdiHandles.h"
#include "ODCtrlLib.h"
#include "ODSkin.h"

// Draws a dialog's frame, caption and client background from skin values and handles the mouse on
// its caption buttons. LoadSkin fills the values shared by the class, and ApplySkin copies them
// into a dialog except where the dialog has set its own. OnInitDialog ties images to timers,
// measures the frame and resizes the window; after that OnNcCalcSize reserves the frame and
// OnNcPaint draws it. Button handlers change a state in the title bar and then repaint. The style
// saved during initialisation, not the live one, decides whether the mouse handlers treat the
// dialog as having a caption.
IMPLEMENT_DYNAMIC(CODDialog, CDialog)

BEGIN_MESSAGE_MAP(CODDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_TIMER()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCLBUTTONUP()
    ON_WM_ERASEBKGND()
    ON_WM_NCACTIVATE()
    ON_WM_MOUSEMOVE()
    ON_WM_SIZE()
    ON_WM_SETTEXT()
END_MESSAGE_MAP()

CODDialogValues CODDialog::classValues;

namespace {

using DV = CODDialogValues;
using TV = CODTitleBarValues;

// The position in this array is also the index into CODBorder::images, so the order must follow
// the piece order there.
const char* const kFramePieces[CODBorder::kPieceCount] = {
    "LeftImg", "RightImg", "TopImg", "BottomImg", "LeftTopImg", "RightTopImg", "LeftBottomImg", "RightBottomImg"};

// The key of image specification i.
CString ImageKey(int i)
{
    // With eight pieces per frame, index 0 is the client image, 1 to 8 are the edge pieces and 9
    // to 16 the border pieces. So 1 gives "EdgeLeftImg" and 9 gives "BorderLeftImg".
    if (i == DV::kClientBkImg)
        return "ClientBkImg";
    if (i < DV::kBorderFirst)
        return CString("Edge") + kFramePieces[i - DV::kEdgeFirst];
    return CString("Border") + kFramePieces[i - DV::kBorderFirst];
}

// The caption's images in timer order (60001 to 60003, then 60006 to 60010).
constexpr int kCaptionImages[3] = {TV::kStartImg, TV::kCenterImg, TV::kEndImg};
// An image's place here is its timer's offset from kSysMenuTimer; OnInitDialog and OnTimer both
// count on it, so reordering changes both together.
constexpr int kButtonImages[5] = {TV::kSysMenuImg, TV::kMinImg, TV::kMaxImg, TV::kExitImg, TV::kZoomImg};

// Caption hit-test parts to button indexes; -1 for the icon and outside.
int ButtonOfPart(int part)
{
    switch (part) {
    case CODTitleBar::kHitClose: return CODTitleBar::kButtonClose;
    case CODTitleBar::kHitMaximize: return CODTitleBar::kButtonMaximize;
    case CODTitleBar::kHitMinimize: return CODTitleBar::kButtonMinimize;
    default: return -1;
    }
}

// Compares the exact runtime class name, so an object whose runtime class has another name is not
// matched even if it derives from the named one. A null window gives false. The static_casts in
// this file rest on this test.
bool IsNamed(CWnd* wnd, const char* name)
{
    return wnd && std::strcmp(wnd->GetRuntimeClass()->m_lpszClassName, name) == 0;
}

}  // namespace

// The caption height given here holds until OnInitDialog finds a centre image and takes that
// image's height.
CODDialog::CODDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent), captionHeight(20) { InitValues(); }

CODDialog::CODDialog() : captionHeight(25) { InitValues(); }

// Starts from the class values as they are now; a skin loaded later reaches this dialog only
// through ApplySkin.
void CODDialog::InitValues()
{
    values = classValues;
    clientGradient.SetColors(values.clientStartColor, values.clientEndColor);
}

CODDialog::~CODDialog()
{
    // The window goes while this class's members and handlers still exist, since messages sent
    // during destruction still reach them.
    clientImage.StopAnimation(FALSE);
    if (m_hWnd)
        DestroyWindow();
}

// ---- Skin ----

void CODDialog::LoadSkin()
{
    // Changes only the class-wide values. Each read passes the present value as its default, and
    // dialogs that already exist keep their copies until ApplySkin runs for them.
    CODTitleBar::LoadSkin("ODDialog");
    const char* s = "ODDialog";
    DV& v = classValues;
    v.borderColor = ODGetSkinColor(s, "BorderColor", v.borderColor);
    v.clientStartColor = ODGetSkinColor(s, "ClientStartColor", v.clientStartColor);
    v.clientEndColor = ODGetSkinColor(s, "ClientEndColor", v.clientEndColor);
    v.clientBkMode = ODGetSkinInt(s, "ClientBkMode", v.clientBkMode);
    for (int i = 0; i < DV::kImageCount; ++i)
        ODGetSkinString(s, ImageKey(i), v.images[i], v.images[i], sizeof v.images[i]);
}

void CODDialog::ApplySkin()
{
    CODTitleBar::ApplySkin();
    const DV& c = classValues;
    // A set flag marks a value the dialog chose itself, which must outlive a change of skin; the
    // rest follow the class.
    if (!flags.borderColor)
        values.borderColor = c.borderColor;
    if (!flags.clientStartColor)
        values.clientStartColor = c.clientStartColor;
    if (!flags.clientEndColor)
        values.clientEndColor = c.clientEndColor;
    if (!flags.clientBkMode)
        values.clientBkMode = c.clientBkMode;
    for (int i = 0; i < DV::kImageCount; ++i)
        if (!flags.images[i])
            std::memcpy(values.images[i], c.images[i], sizeof values.images[i]);

    // The images and colours are loaded from the merged values, so these calls have to stay after
    // the copying above.
    LoadClientImage();
    LoadFrameImages();
    CODBorder::SetColor(values.borderColor, 0);
    clientGradient.SetColors(values.clientStartColor, values.clientEndColor);
}

void CODDialog::LoadClientImage()
{
    clientImage.Release();
    // In other modes the image stays empty after the release, and OnEraseBkgnd then falls back to
    // the gradient.
    if (values.clientBkMode == 1 && !flags.images[DV::kClientBkImg]) {
        ODLoadSkinImage(values.images[DV::kClientBkImg], &clientImage);
        clientImage.SetDrawMode(1);
    }
}

void CODDialog::LoadFrameImages()
{
    // Without a window the style cannot be asked for, so the edge pieces are used. A caption-less
    // window takes the border piece, or the edge piece when the border specification is empty.
    const bool captionLess = m_hWnd && !HasCaption(CWnd::GetStyle());
    for (int piece = 0; piece < CODBorder::kPieceCount; ++piece) {
        if (flags.images[DV::kEdgeFirst + piece])
            continue;
        const char* border = values.images[DV::kBorderFirst + piece];
        const char* spec = captionLess && border[0] ? border : values.images[DV::kEdgeFirst + piece];
        CODImage& image = CODBorder::images[piece];
        image.Release();
        ODLoadSkinImage(spec, &image);
        // The four sides come before kTopLeft and get draw mode 1; the four corners get mode 0.
        image.SetDrawMode(piece < CODBorder::kTopLeft ? 1 : 0);
    }
}

// ---- Initialisation ----

BOOL CODDialog::OnInitDialog()
{
    if (!CDialog::OnInitDialog())
        return FALSE;
    // BroadcastMessage and BroadcastChildMessage look for this same name and code, so the three
    // places must agree.
    ODMarkControlWindow(m_hWnd, "ODDialog", kODDialogCode);

    // The owners and timer ids are set before ApplySkin loads the images. Each id is a first id
    // plus an index, which OnTimer subtracts again to find the image.
    for (int i = 0; i < 3; ++i) CODTitleBar::images[kCaptionImages[i]].SetOwner(this, kCaptionStartTimer + UINT(i), 0);
    CODTitleBar::text.SetOwner(this, kCaptionTextTimer, FALSE);
    CODTitleBar::text.SetVAlign(1);
    clientImage.SetOwner(this, kClientImageTimer, 1);
    for (int i = 0; i < 5; ++i) CODTitleBar::images[kButtonImages[i]].SetOwner(this, kSysMenuTimer + UINT(i), 0);
    for (int piece = 0; piece < CODBorder::kPieceCount; ++piece)
        CODBorder::images[piece].SetOwner(this, kFrameFirstTimer + UINT(piece), 1);

    // Writing the title back sends WM_SETTEXT, so OnSetText copies it into the skinned caption's
    // text.
    CString title;
    GetWindowText(title);
    SetWindowText(title);
    ApplySkin();

    // Starts from the present widths, so a side without an image keeps its width. This has to
    // follow ApplySkin, which loads the images measured here.
    const RECT old = GetBorderWidth();
    RECT widths = old;
    auto sizeOf = [this](int piece) { return CODBorder::images[piece].GetSize(); };
    if (!CODBorder::images[kLeft].IsEmpty())
        widths.left = sizeOf(kLeft).cx;
    if (!CODBorder::images[kRight].IsEmpty())
        widths.right = sizeOf(kRight).cx;
    if (!CODBorder::images[kTop].IsEmpty())
        widths.top = sizeOf(kTop).cy;
    if (!CODBorder::images[kBottom].IsEmpty())
        widths.bottom = sizeOf(kBottom).cy;
    SetBorderWidth(&widths);
    if (!CODTitleBar::images[TV::kCenterImg].IsEmpty())
        captionHeight = CODTitleBar::images[TV::kCenterImg].GetSize().cy;

    // Saved before WS_SYSMENU is taken off, so the title bar and the mouse handlers still see the
    // style the dialog was made with.
    savedStyle = CWnd::GetStyle();
    styleSaved = TRUE;
    CODTitleBar::SetStyle(savedStyle);
    // Without this style the system puts no buttons of its own in the caption.
    ModifyStyle(WS_SYSMENU, 0);

    // Grows the window so that the client area keeps the size the system's frame gave it. With a
    // client of 300 by 200, side and bottom widths of 4 and a caption of 25, the window becomes
    // 308 by 229, and ClientPart takes the same amounts off again.
    SIZE size = systemClient;
    if (HasCaption(savedStyle)) {
        size.cx += widths.left + widths.right;
        size.cy += captionHeight + widths.bottom;
    } else if (savedStyle & WS_BORDER) {
        size.cx += widths.left + widths.right;
        size.cy += widths.top + widths.bottom;
    }
    // The caption text takes the dialog's own font; without one it keeps the font it has.
    if (HFONT font = HFONT(SendMessage(WM_GETFONT))) {
        LOGFONTA logical = {};
        if (GetObjectA(font, sizeof logical, &logical))
            CODTitleBar::text.SetFont(&logical);
    }
    for (CWnd* child = GetWindow(GW_CHILD); child && child->GetSafeHwnd(); child = child->GetNextWindow()) {
        // Gives null for a child that has no permanent object, and IsNamed then rejects it.
        CWnd* bound = CWnd::FromHandlePermanent(child->GetSafeHwnd());
        if (!IsNamed(bound, "CODButton"))
            continue;
        // The style as it is now: subclassing has made it owner-drawn (0xB), which has the
        // check bit, so every button subclassed by then draws over the dialog's background.
        const DWORD style = bound->GetStyle();
        // BS_AUTORADIOBUTTON is 9, which lacks bit 2, so it needs a test of its own.
        if ((style & 0x2) || (style & 0xF) == BS_AUTORADIOBUTTON)
            static_cast<CODButton*>(bound)->RefreshBackground(FALSE);
    }
    // SWP_FRAMECHANGED forces a WM_NCCALCSIZE even when the size stays the same, so the new widths
    // take effect.
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    return TRUE;
}

// ---- Frame ----

RECT CODDialog::WindowRectAtOrigin() const
{
    // Window device contexts and window regions count from the window's top left corner, not from
    // the screen's, hence the shift to 0, 0.
    RECT r;
    GetWindowRect(&r);
    OffsetRect(&r, -r.left, -r.top);
    return r;
}

// Takes the frame off a window rectangle in whichever coordinates it comes. With a caption, the
// caption height replaces the top border width instead of adding to it. A window with neither
// caption nor border is all client.
RECT CODDialog::ClientPart(const RECT& window, DWORD style) const
{
    const RECT w = GetBorderWidth();
    RECT c = window;
    if (HasCaption(style))
        c = {window.left + w.left, window.top + captionHeight, window.right - w.right, window.bottom - w.bottom};
    else if (style & WS_BORDER)
        c = {window.left + w.left, window.top + w.top, window.right - w.right, window.bottom - w.bottom};
    // A window smaller than its frame keeps an empty client area, never an inverted one.
    if (c.right < c.left)
        c.right = c.left;
    // For example, a window 10 high with a caption of 25 would end above its own client top; the
    // bottom is moved to 25 and the height is 0.
    if (c.bottom < c.top)
        c.bottom = c.top;
    return c;
}

void CODDialog::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params)
{
    // On entry this is the proposed window rectangle. The base call overwrites it with the client
    // rectangle, so it is kept first.
    const RECT window = params->rgrc[0];
    CDialog::OnNcCalcSize(calcValidRects, params);
    // Measures what the system's frame would leave. OnInitDialog sizes the window from this, so it
    // must be read before the next line replaces the result.
    systemClient = {params->rgrc[0].right - params->rgrc[0].left, params->rgrc[0].bottom - params->rgrc[0].top};
    params->rgrc[0] = ClientPart(window, CWnd::GetStyle());
    OnNcPaint();
}

void CODDialog::OnNcPaint()
{
    if (!m_hWnd)
        return;
    CWindowDC dc(this);
    const RECT window = WindowRectAtOrigin();
    const DWORD style = CWnd::GetStyle();
    const RECT caption = {0, 0, window.right, captionHeight};
    // A minimised window shows the caption alone, without border pieces. The saved style decides
    // whether it has one.
    if (CWnd::IsIconic()) {
        if (!HasCaption(FrameStyle()))
            return;
        CODMemDC memory(&dc, &window, FALSE);
        CODTitleBar::Paint(&memory, &caption);
        return;
    }
    if (!HasCaption(style) && !(style & WS_BORDER))
        return;
    const RECT client = ClientPart(window, style);
    // Keeps the frame's drawing off the client area, which OnEraseBkgnd and the child windows
    // paint.
    dc.ExcludeClipRect(&client);
    CODMemDC memory(&dc, &window, FALSE);
    // The border is drawn first and the caption over it, so the caption wins in the top strip.
    CODBorder::Draw(&memory, &window, 0);
    if (HasCaption(style))
        CODTitleBar::Paint(&memory, &caption);
}

void CODDialog::OnSize(UINT type, int cx, int cy)
{
    // The title bar must know the new state before OnNcPaint draws it, and the region is cut again
    // because it depends on the window's size.
    CODTitleBar::SetIconic(type == SIZE_MINIMIZED);
    CODTitleBar::SetZoomed(type == SIZE_MAXIMIZED);
    OnNcPaint();
    UpdateWindowRegion();
    CDialog::OnSize(type, cx, cy);
}

// Starts from the whole window rectangle and subtracts the parts the images leave transparent. A
// dialog with neither caption nor border gets no region here.
void CODDialog::UpdateWindowRegion()
{
    const DWORD style = FrameStyle();
    const RECT window = WindowRectAtOrigin();
    GdiObject<HRGN> region;
    if (HasCaption(style)) {
        region.Reset(CreateRectRgnIndirect(&window));
        const RECT caption = {0, 0, window.right, captionHeight};
        if (const GdiObject<HRGN> clear(CODTitleBar::GetTransparentRegion(&caption)); clear.Get())
            CombineRgn(region.Get(), region.Get(), clear.Get(), RGN_DIFF);
        if (const GdiObject<HRGN> clear(CODBorder::GetTransparentRegion(&window)); clear.Get()) {
            // Border pieces count only below the caption, since the caption is drawn over them
            // there. With a caption of 25, clear border pixels in rows 0 to 24 cut nothing.
            const GdiObject<HRGN> below(CreateRectRgn(0, captionHeight, window.right, window.bottom));
            CombineRgn(clear.Get(), clear.Get(), below.Get(), RGN_AND);
            CombineRgn(region.Get(), region.Get(), clear.Get(), RGN_DIFF);
        }
    } else if (style & WS_BORDER) {
        region.Reset(CreateRectRgnIndirect(&window));
        if (const GdiObject<HRGN> clear(CODBorder::GetTransparentRegion(&window)); clear.Get())
            CombineRgn(region.Get(), region.Get(), clear.Get(), RGN_DIFF);
    }
    // The window owns a region it takes.
    if (region.Get() && SetWindowRgn(region.Get(), TRUE))
        region.Release();
}

// ---- Client area ----

void CODDialog::OnPaint() { CPaintDC dc(this); }

// Paints the whole background here, and TRUE tells the system that no erasing is left to do;
// OnPaint only validates the area. The gradient serves both mode 0 and a missing image.
BOOL CODDialog::OnEraseBkgnd(CDC* dc)
{
    RECT client;
    GetClientRect(&client);
    CODMemDC memory(dc, &client, FALSE);
    if (values.clientBkMode != 0 && !clientImage.IsEmpty())
        clientImage.Draw(&memory, &client, 0);
    else
        clientGradient.Draw(&memory, client, 0, -1, 0);
    // The children copy their background from this picture, so it must be finished first.
    RefreshTransparentChildren(&memory);
    return TRUE;
}

// Lets transparent children take the part of the background behind them. Statics are always
// captured and redrawn, while buttons are captured only when the clip region touches them.
void CODDialog::RefreshTransparentChildren(CDC* dc)
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        CWnd* bound = CWnd::FromHandlePermanent(child);
        if (IsNamed(bound, "CODStatic")) {
            auto* text = static_cast<CODStatic*>(bound);
            text->CaptureBackground(dc);
            text->Invalidate(TRUE);
        } else if (IsNamed(bound, "CODButton")) {
            RECT r;
            ::GetWindowRect(child, &r);
            // The device context counts in client coordinates, while GetWindowRect gives screen
            // ones.
            ScreenToClient(&r);
            if (dc->RectVisible(&r))
                static_cast<CODButton*>(bound)->CaptureBackground(dc);
        }
    }
}

// ---- Caption buttons ----

int CODDialog::CaptionPartAt(CPoint screen)
{
    // With the window at 100, 50 a pointer at 110, 60 becomes 10, 10, which matches the caption
    // rectangle that starts at 0, 0.
    RECT window;
    GetWindowRect(&window);
    const RECT caption = {0, 0, window.right - window.left, captionHeight};
    const POINT p = {screen.x - window.left, screen.y - window.top};
    return CODTitleBar::HitTest(&caption, p);
}

// Puts every button but one back to state 0. An argument of -1 matches no button and so clears all
// three; the result tells the caller whether a repaint is needed.
BOOL CODDialog::ClearButtonStates(int except)
{
    BOOL changed = FALSE;
    for (int button = 0; button < 3; ++button) {
        if (button != except && GetButtonState(button) != 0) {
            SetButtonState(button, 0);
            changed = TRUE;
        }
    }
    return changed;
}

void CODDialog::OnNcLButtonDown(UINT hitTest, CPoint point)
{
    if (!HasCaption(savedStyle)) {
        CDialog::OnNcLButtonDown(hitTest, point);
        return;
    }
    const int part = CaptionPartAt(point);
    const int button = ButtonOfPart(part);
    // A press on a button only sets state 2 and is kept from the base class; the action waits for
    // OnNcLButtonUp. A press on the icon, or on the bare caption of a maximised window, goes no
    // further either.
    if (button >= 0)
        SetButtonState(button, 2);
    else if (part != kHitSysMenu && !CWnd::IsZoomed())
        CDialog::OnNcLButtonDown(hitTest, point);  // moves the window
    OnNcPaint();
}

void CODDialog::OnNcMouseMove(UINT hitTest, CPoint point)
{
    if (!HasCaption(savedStyle)) {
        CDialog::OnNcMouseMove(hitTest, point);
        return;
    }
    // Only state 0 turns into the hover state 1, so a button already in state 2 keeps it while the
    // pointer stays on it. Repainting only on a change avoids redrawing the frame at each move.
    const int button = ButtonOfPart(CaptionPartAt(point));
    BOOL changed = ClearButtonStates(button);
    if (button >= 0 && GetButtonState(button) == 0) {
        SetButtonState(button, 1);
        changed = TRUE;
    }
    if (changed)
        OnNcPaint();
    if (button < 0)
        CDialog::OnNcMouseMove(hitTest, point);
}

void CODDialog::OnNcLButtonUp(UINT hitTest, CPoint point)
{
    if (!HasCaption(savedStyle)) {
        CDialog::OnNcLButtonUp(hitTest, point);
        return;
    }
    // The button under the pointer at release decides the action, and its state goes back to 0
    // before the repaint below.
    switch (ButtonOfPart(CaptionPartAt(point))) {
    case kButtonClose:
        // Posted rather than sent, so the close is handled after this method has finished using
        // the dialog.
        PostMessage(WM_CLOSE);
        SetButtonState(kButtonClose, 0);
        break;
    case kButtonMaximize:
        if (!CWnd::IsZoomed()) {
            ShowWindow(SW_MAXIMIZE);
            SetZoomed(TRUE);
        } else {
            ShowWindow(SW_RESTORE);
            SetZoomed(FALSE);
        }
        SetButtonState(kButtonMaximize, 0);
        break;
    case kButtonMinimize: {
        // Read before ShowWindow changes it, as the same answer is needed again for SetIconic.
        const BOOL wasIconic = CWnd::IsIconic();
        ShowWindow(wasIconic ? SW_RESTORE : SW_MINIMIZE);
        SetIconic(!wasIconic);
        SetButtonState(kButtonMinimize, 0);
        break;
    }
    default: CDialog::OnNcLButtonUp(hitTest, point); break;
    }
    OnNcPaint();
}

void CODDialog::OnMouseMove(UINT flags, CPoint point)
{
    // A move in the client area means the pointer has left the caption, so leftover hover and
    // pressed states are cleared.
    if (HasCaption(savedStyle) && ClearButtonStates(-1))
        OnNcPaint();
    CDialog::OnMouseMove(flags, point);
}

// ---- Timers, text, tooltip ----

void CODDialog::OnTimer(UINT_PTR id)
{
    // The order of the tests splits the id range. Id 60007 falls below kFrameFirstTimer and steps
    // entry 1 of kButtonImages, the minimise image; id 60013 passes all tests and steps border
    // piece 2, the top.
    if (id >= kCaptionStartTimer && id <= kLastTimer) {
        if (id == kCaptionTextTimer)
            CODTitleBar::text.OnTimer();
        else if (id < kCaptionTextTimer)
            CODTitleBar::images[kCaptionImages[id - kCaptionStartTimer]].Tick();
        else if (id == kClientImageTimer)
            clientImage.Tick();
        else if (id < kFrameFirstTimer)
            CODTitleBar::images[kButtonImages[id - kSysMenuTimer]].Tick();
        else
            CODBorder::images[id - kFrameFirstTimer].Tick();
    }
    CDialog::OnTimer(id);
}

int CODDialog::OnSetText(LPCSTR value)
{
    // Text that throws a CException leaves the window's own title unchanged, because Default is
    // not reached, and the exception does not leave the message handler.
    try {
        CODTitleBar::text.SetText(value ? value : "");
        Default();
    } catch (const CException&) {
        return FALSE;
    }
    // The system's text handling may draw its own caption over the frame.
    OnNcPaint();
    return TRUE;
}

BOOL CODDialog::PreTranslateMessage(MSG* msg)
{
    // The text is refreshed before each relayed message, so a change made by SetTipText shows
    // without another call to SetupTooltip.
    if (tooltip.GetSafeHwnd()) {
        tooltip.UpdateTipText(tipText, this, 0);
        tooltip.RelayEvent(msg);
    }
    return CDialog::PreTranslateMessage(msg);
}

LRESULT CODDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // After re-skinning, the window is set to its present size with SWP_FRAMECHANGED so that the
    // frame is calculated and drawn anew.
    if (message == ODRegisterThemeMsg() && m_hWnd) {
        ApplySkin();
        RECT window;
        GetWindowRect(&window);
        SetWindowPos(nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    return CDialog::DefWindowProc(message, wParam, lParam);
}

void CODDialog::SetClientColors(COLORREF start, COLORREF end)
{
    // Keeping the start leaves its flag as it was, so a skin may still change the start while the
    // end is fixed below.
    if (start != COLORREF(-1)) {
        values.clientStartColor = start;
        flags.clientStartColor = TRUE;
    }
    values.clientEndColor = end != COLORREF(-1) ? end : values.clientStartColor;
    flags.clientEndColor = TRUE;
    clientGradient.SetColors(values.clientStartColor, values.clientEndColor);
    if (m_hWnd)
        Invalidate(TRUE);
}

void CODDialog::GetClientColors(COLORREF* start, COLORREF* end) const
{
    if (start)
        *start = values.clientStartColor;
    if (end)
        *end = values.clientEndColor;
}

int CODDialog::SetClientBkMode(int mode)
{
    const int previous = values.clientBkMode;
    values.clientBkMode = mode;
    flags.clientBkMode = TRUE;
    // Invalidate only marks the area; painting comes with a later message, by which time
    // LoadClientImage has run.
    if (previous != mode && m_hWnd)
        Invalidate(TRUE);
    LoadClientImage();
    return previous;
}

CString CODDialog::SetTipText(LPCSTR value)
{
    const CString previous = tipText;
    tipText = value ? value : "";
    return previous;
}

// Creates the tooltip at the first call; later calls only renew its text.
void CODDialog::SetupTooltip()
{
    if (tooltip.GetSafeHwnd()) {
        tooltip.UpdateTipText(tipText, this, 0);
        return;
    }
    if (tooltip.Create(this, FALSE) && tooltip.AddTool(this, tipText, nullptr, 0)) {
        tooltip.Activate(TRUE);
        // A maximum width lets long text wrap; here it wraps at 300 pixels.
        tooltip.SendMessage(TTM_SETMAXTIPWIDTH, 0, 300);
    }
}

void CODDialog::RelayNcMouseEvent(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!tooltip.GetSafeHwnd())
        return;
    tooltip.UpdateTipText(tipText, this, 0);
    // The casts to short keep the sign of the coordinates, which are negative on a monitor left of
    // or above the primary one: 0xFFF6 becomes -10, not 65526.
    MSG record = {m_hWnd, message, wParam, lParam, 0, {short(LOWORD(lParam)), short(HIWORD(lParam))}};
    tooltip.RelayEvent(&record);
    OnNcPaint();
}

int CODDialog::GetCaptionText(int size, LPSTR buffer) const
{
    CString plain;
    CODTitleBar::text.GetPlainText(plain);
    if (buffer && size > 0) {
        // Leaves room for the terminator: with a size of 5, "Settings" is stored as "Sett" and a
        // zero. A null buffer or a size of 0 or less writes nothing.
        const int copied = plain.GetLength() < size - 1 ? plain.GetLength() : size - 1;
        std::memcpy(buffer, LPCSTR(plain), size_t(copied));
        buffer[copied] = '\0';
    }
    return size < plain.GetLength() ? size : plain.GetLength();
}

int CODDialog::GetCaptionTextLength() const
{
    CString plain;
    CODTitleBar::text.GetPlainText(plain);
    return plain.GetLength();
}

DWORD CODDialog::SetUserData(DWORD value)
{
    const DWORD previous = userData;
    userData = value;
    return previous;
}

// Has the form of a window enumeration callback; the LPARAM must point to an ODBroadcastRecord
// that lives until the enumeration ends.
BOOL CALLBACK CODDialog::BroadcastMessage(HWND hwnd, LPARAM record)
{
    return ODBroadcastToMarked(hwnd, reinterpret_cast<const ODBroadcastRecord*>(record), "ODDialog", kODDialogCode,
                               TRUE);
}

BOOL CALLBACK CODDialog::BroadcastChildMessage(HWND hwnd, LPARAM record)
{
    return ODBroadcastToMarked(hwnd, reinterpret_cast<const ODBroadcastRecord*>(record), "ODDialog", kODDialogCode,
                               FALSE);
}
