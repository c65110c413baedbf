// CODTooltip: the tooltip of the owner-drawn controls: a topmost tool window of the class
// "CODTooltip", shaped as a balloon (body, optional anchor and shadow), holding one tool per
// window, shown after the mouse rests on a tool and hidden on a click, a key, the autopop
// delay or leaving the tool. Its text is a small mark-up (CODTooltipMarkup.cpp) and its
// background a colour, a gradient, a dithered palette image or the tool's bitmap
// (CODTooltipBackground.cpp). User-interface thread only; timers 256 (show) and 257 (autopop)
// are the window's own. Rests on the classlib layer, CODDib and the skin values.
#pragma once
#include <windows.h>

#include <vector>

#include "CODDib.h"
#include "CString.h"
#include "CWnd.h"
#include "CImageList.h"
#include "GdiHandles.h"

struct ODToolInfo {
    HWND hWnd = nullptr;
    UINT nIDTool = 0;
    RECT rect = {0, 0, 0, 0};  // in hWnd's client coordinates; empty: the whole window
    HICON hIcon = nullptr;     // owned by the tooltip once added (or set), destroyed once
    HBITMAP hBkBitmap = nullptr;
    CString text;
    DWORD mask =
        0;  // groups that override the defaults: 0x01 styles, 0x02 effect, 0x04 colours, 0x08 direction, 0x10 behaviour
    DWORD styles = 0, direction = 0, effect = 0, behaviour = 0, granularity = 0;
    COLORREF crBegin = 0, crMid = 0, crEnd = 0;
};

// What the notify window gets with WM_NOTIFY code kODTooltipShowCode before each display;
// it may change the tool (all but rect) and move the point.
struct ODTooltipNotify {
    NMHDR hdr;
    POINT* point;
    ODToolInfo* tool;
};
constexpr UINT kODTooltipShowCode = 0x464;

struct ODNamedImage {
    CString name;
    UINT resourceId;
    BYTE kind;  // 0 icon, 1 bitmap, 2 bitmap drawn transparent with maskColor
    COLORREF maskColor;
};

// An icon's size as the tooltip counts it: twice its hotspot; (0, 0) without an icon.
SIZE ODGetIconSize(HICON icon);
// The status font of the non-client metrics, or NULL when the system gives none.
const LOGFONTA* ODGetStatusBarFont();

class CODTooltip : public CWnd {
public:
    // Style bits.
    enum : DWORD {
        kAnchor = 0x001,
        kShadow = 0x002,
        kRounded = 0x004,
        kTextVCentre = 0x008,
        kTextBottom = 0x010,
        kIconVCentre = 0x020,
        kIconBottom = 0x040,
        kShowInactive = 0x100,
        kDisabledChildren = 0x200
    };
    // Behaviour bits.
    enum : DWORD { kReshowOnMove = 0x01, kStayOverTip = 0x04, kNoPopOverTip = 0x08, kNoAutopop = 0x10 };
    // Sizes.
    enum {
        kCornerW,
        kCornerH,
        kMarginX,
        kMarginY,
        kShadowX,
        kShadowY,
        kAnchorW,
        kAnchorH,
        kAnchorMargin,
        kBorderW,
        kBorderH,
        kSizeCount
    };
    enum { kColourCount = 25, kShowTimer = 256, kAutopopTimer = 257, kFreeTip = -2 };

    CODTooltip();
    ~CODTooltip() override;
    virtual BOOL Create(CWnd* parent, BOOL balloon);
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    static void LoadSkin();
    static COLORREF classColors[9];  // table entries 16 to 24

    // Tools: one per window; adding a second for a window replaces the first.
    BOOL AddTool(CWnd* wnd, const CString& text, HICON icon, LPCRECT rect, UINT id, HBITMAP bkBitmap);
    BOOL AddTool(CWnd* wnd, LPCSTR text, LPCRECT rect = nullptr, UINT id = 0);
    BOOL AddTool(CWnd* wnd, UINT textId, HICON icon, LPCRECT rect, UINT id, HBITMAP bkBitmap);
    BOOL AddTool(CWnd* wnd, UINT textId, LPCRECT rect, UINT id);
    BOOL AddTool(CWnd* wnd, const CString& text, UINT iconId, int iconCx, int iconCy, LPCRECT rect, UINT id,
                 UINT bitmapId);
    BOOL AddTool(CWnd* wnd, UINT textId, UINT iconId, int iconCx, int iconCy, LPCRECT rect, UINT id, UINT bitmapId);
    // By tool id; the window plays no part. Nothing when no tool has the id.
    void UpdateTipText(LPCSTR text, CWnd* wnd, UINT id = 0);
    void UpdateTipText(UINT textId, CWnd* wnd, UINT id = 0);
    int GetToolCount() const { return int(tools.size()); }
    BOOL IsValidTool(int index) const { return index >= 0 && index < GetToolCount(); }
    BOOL GetTool(int index, ODToolInfo* out) const;
    // The tooltip owns the icon and bitmap of the new record; those of the old one are
    // destroyed unless a tool still holds them.
    void SetTool(int index, const ODToolInfo* info);
    BOOL RemoveTool(int index);
    void RemoveAllTools();
    int FindToolByWnd(CWnd* wnd) const;
    int FindToolById(UINT id) const;
    // p in the parent's client coordinates; a tool index or -1.
    int HitTest(POINT p) const;

    // Options: a valid tool index sets that tool's value (and its mask bit), any other the default.
    void ModifyStyles(DWORD add, DWORD remove, int tool = -1);
    void SetStyles(DWORD styles, int tool = -1) { ModifyStyles(styles, 0xFFFFFFFF, tool); }
    void SetDefaultStyles(int tool = -1) { SetStyles(0x27, tool); }
    DWORD GetStyles(int tool = -1) const;
    void SetEffectBk(int effect, BYTE granularity = 2, int tool = -1);
    int GetEffectBk(BYTE* granularity, int tool = -1) const;
    int GetEffectBk(int tool = -1) const { return GetEffectBk(nullptr, tool); }
    void SetBkColors(COLORREF begin, COLORREF mid, COLORREF end, int tool = -1);
    void GetBkColors(COLORREF* begin, COLORREF* mid, COLORREF* end, int tool = -1) const;
    void SetDirection(UINT direction, int tool = -1);
    UINT GetDirection(int tool = -1) const;
    void SetBehaviour(DWORD behaviour, int tool = -1);
    DWORD GetBehaviour(int tool = -1) const;
    void SetToolMask(int tool, DWORD mask);
    void ModifyToolMask(int tool, DWORD add, DWORD remove);
    DWORD GetToolMask(int tool) const;
    void SetColor(int index, COLORREF colour);
    COLORREF GetColor(int index) const;
    void SetDefaultColors(BOOL mark);
    void SetSize(int index, int value);
    int GetSize(int index) const;
    void SetDefaultSizes(BOOL balloon);
    // type 2 autopop, 3 initial; others ignored.
    void SetDelayTime(DWORD type, int ms);
    int GetDelayTime(DWORD type) const;
    void SetNotify(BOOL notify);
    void SetNotify(HWND window) { notifyWindow = window; }
    BOOL GetNotify() const { return notifyWindow != nullptr; }
    void SetFont(CFont* font);
    void SetFont(const LOGFONTA* font);
    void SetFont(LPCSTR face, int points, BYTE underline, BOOL bold, BYTE strikeOut, BYTE italic);
    void SetDefaultFont();
    void GetFont(CFont* out) const;
    void GetFont(LOGFONTA* out) const { *out = font; }
    void Activate(BOOL on) { activated = on; }

    void RelayEvent(MSG* msg);
    void Pop();
    void ShowTool(int tool, BOOL delayed);
    // point in the parent's client coordinates; shown at once with the default options. The
    // icon stays the caller's; the form with an icon id loads one that the tooltip owns.
    void ShowHelpTooltip(POINT* point, const CString& text, HICON icon = nullptr);
    void ShowHelpTooltip(POINT* point, UINT textId, UINT iconId = 0);
    BOOL IsCursorOverTip() const;
    int GetShownTool() const { return shownTool; }
    int GetPendingTool() const { return pendingTool; }
    UINT GetEffectiveDirection() const { return effectiveDirection; }
    const ODToolInfo& GetCurrentTool() const { return currentTool; }

    // Placement, all in screen coordinates: moves rect (at (0, 0), the window's size) to the
    // place beside p that the direction and the screen allow; the direction chosen is kept.
    void ComputePlacement(POINT p, RECT* rect);
    // The body (and anchor) of a w x h window whose anchor tip is p (screen coordinates).
    HRGN CreateBalloonRegion(int w, int h, POINT p) const;

    // Mark-up: measure (rebuilds the line arrays) or draw (with the last measured lines).
    SIZE DrawMarkup(CDC* dc, RECT r, const CString& text, BOOL measure);
    void AddNamedImage(const CString& name, UINT resourceId, BYTE kind, COLORREF maskColor);
    int FindNamedImage(LPCSTR name) const;
    int FindNamedImageById(UINT id) const;
    int RemoveNamedImage(int index);
    void RemoveAllNamedImages() { namedImages.clear(); }
    int SetImageList(HBITMAP bitmap, int cx, int cy, int initialCount, COLORREF mask);
    int SetImageList(UINT bitmapId, int cx, int cy, int initialCount, COLORREF mask);
    CImageList* GetImageList(SIZE* cell);

    // Backgrounds.
    void DrawBackground(CDC* dc, LPCRECT r);
    void DrawGradient(CDC* dc, RECT r, COLORREF from, COLORREF to, BOOL horizontal);
    void RenderEffect(RECT r, int effect, BYTE granularity, BYTE tintPercent, COLORREF tint);
    const CODDib& GetEffectImage() const { return effectImage; }

protected:
    void DisplayAt(POINT p);
    void PlaceWindow(POINT p, RECT rect);
    void OnShowTimer();
    void OnAutopopTimer();
    void Paint();
    void DrawContent(CDC* dc, RECT r);

private:
    ODToolInfo* ToolAt(int index) { return IsValidTool(index) ? &tools[size_t(index)] : nullptr; }
    const ODToolInfo* ToolAt(int index) const { return IsValidTool(index) ? &tools[size_t(index)] : nullptr; }
    BOOL IsHeld(HGDIOBJ handle) const;
    // The shown tip paints with its own copy of its tool's record.
    BOOL ShownTipHolds(HGDIOBJ handle) const;
    // Destroys the record's icon and bitmap unless a tool still holds them; one that the shown
    // tip paints with is kept until the tip hides.
    void ReleaseUnheld(const ODToolInfo& released);
    // Destroys what was kept for the tip once it no longer shows it (unless a tool holds it again).
    void ReleaseKeptForTip();
    // Destroys a handle that no tool holds; nothing else keeps naming it (LetGo), so a tip never
    // paints with a destroyed handle and none is destroyed twice.
    void DestroyToolIcon(HICON icon);
    void DestroyToolBitmap(HBITMAP bitmap);
    // The tip's copy, the copies that show notifications are reading and the slots kept for the
    // shown tip drop the handle.
    void LetGo(HGDIOBJ handle);
    void ReplaceTool(size_t index, const ODToolInfo& tool);
    void ResolveOptions(ODToolInfo& tool) const;
    static BOOL RegisterClassOnce();
    CString LoadText(UINT id) const;

    std::vector<ODToolInfo> tools;
    std::vector<ODNamedImage> namedImages;
    HWND notifyWindow = nullptr;
    CWnd* parent = nullptr;
    UINT effectiveDirection = 3;
    std::vector<UINT> lineWidths, lineHeights;
    int pendingTool = -1;
    int shownTool = -1;
    LOGFONTA font = {};
    COLORREF colours[kColourCount] = {};
    BOOL colourSet[kColourCount] = {};
    int sizes[kSizeCount] = {};
    DWORD defaultStyles = 0x27, defaultDirection = 3, defaultEffect = 0, defaultGranularity = 2, defaultBehaviour = 0;
    int autopopDelay = 5000, initialDelay = 500;
    POINT lastPoint = {-1, -1};
    GdiObject<HRGN> balloonRegion, shadowRegion;
    CImageList imageList;
    SIZE imageCell = {0, 0};
    SIZE iconSize = {0, 0}, textSize = {0, 0};
    ODToolInfo currentTool;
    // A copy of the current tool that a show notification is reading, the innermost first.
    struct NotifiedCopy {
        ODToolInfo* tool;
        NotifiedCopy* outer;
    };
    NotifiedCopy* notifiedCopies = nullptr;
    HICON keptIcon = nullptr;      // released by its tool while the tip showed it; owned
    HBITMAP keptBitmap = nullptr;  // likewise
    HICON helpIcon = nullptr;      // loaded by ShowHelpTooltip by id; owned
    BOOL activated = TRUE;
    CODDib effectImage;
};
