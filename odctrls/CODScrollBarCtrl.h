// CODScrollBarCtrl: a scroll bar that draws and runs itself, a child window of class
// "ODScrollBarCtrl". It keeps its own range, page, position and track position
// (ScrollBarModel), repeats held arrow and track presses (timer 5 once after 430 ms, then
// timer 3 every 50 ms), drags its thumb (a press ends at the release, at WM_CANCELMODE or when
// the capture goes to another window), and reports to its parent with WM_HSCROLL or
// WM_VSCROLL and lParam 0. Line and page requests leave the position to the parent; only
// Home and End move it. Plain look in system colours, or a skin look cut from one image strip
// (ScrollBarSkinCells). Skin section "ScrollBarEx", key "FixedSliderSize".
// User-interface thread only.
#pragma once
#include <windows.h>

#include <memory>

#include "CWnd.h"
#include "ScrollBarModel.h"

class CKOMemBitmap;

// What DrawPart and DrawSkinPart draw: a part (ScrollBarPart) over a rectangle in client
// coordinates, in a state of bits 1 pressed, 2 hot, 4 disabled.
struct ODScrollDrawRequest {
    CDC* dc;
    RECT rect;
    int part;
    int state;
};

class CODScrollBarCtrl : public CWnd {
public:
    static constexpr UINT_PTR kFirstRepeatTimer = 5;
    static constexpr UINT_PTR kRepeatTimer = 3;
    static constexpr UINT kKillFocusCode = 10;

    CODScrollBarCtrl();
    ~CODScrollBarCtrl() override;

    using CWnd::Create;
    // SBS_VERT in the style makes a vertical bar.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    BOOL ShowBar(BOOL show);
    void EnableBar(BOOL enable);
    void SetBackColor(COLORREF colour);
    void SetFaceColor(COLORREF colour);
    void SetHotTrack(COLORREF hotFace, BOOL enable);
    void SetGripStyle(int style) { gripStyle = style; }
    void SetScrollRange(int min, int max, BOOL redraw);
    void GetScrollRange(int* min, int* max) const;
    void SetPage(int page, BOOL redraw);
    int GetPage() const { return model.page; }
    int SetScrollPos(int position, BOOL redraw);
    int GetScrollPos() const { return model.ReportedPosition(); }
    int SetTrackPos(int position, BOOL redraw);
    int GetTrackPos() const { return model.trackPosition; }
    BOOL SetScrollInfo(SCROLLINFO* info, BOOL redraw);
    // The mask argument says what is filled; the structure's own mask is not read.
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask) const;
    // ESB_ flags; FALSE for any other value. Redraws in every case.
    BOOL EnableArrows(UINT flags);
    int GetRangeLength() const { return model.RangeLength(); }
    void SetMinThumbSize(int length) { model.minThumb = length; }
    void SetArrowSize(int size) { arrowSize = size; }
    int GetArrowSize() const { return arrowSize; }
    void SetFixedThumbSize(int size) { model.fixedThumb = size; }
    BOOL IsDragging() const { return dragging; }
    void EnableRedraw(BOOL enable) { redrawEnabled = enable; }
    BOOL IsShown() const { return shown; }
    BOOL IsHorizontal() const { return horizontal != 0; }

    // The skin: part sizes a (horizontal cell width), b (its height), c (vertical cell width),
    // d (its height); the image is copied in and the caller's deleted when asked.
    void SetPartSizes(int a, int b, int c, int d);
    BOOL SetSkinBitmap(BOOL deleteSource, HBITMAP bitmap);
    BOOL LoadSkinBitmap(UINT id);
    // typeName NULL: the library's image resource type of typeIndex.
    BOOL LoadSkinImage(UINT id, LPCSTR typeName, int typeIndex, WORD language);
    BOOL LoadSkinImageFile(LPCSTR path);
    BOOL HasSkinImage() const;

    // Composes the whole bar off-screen and copies it in one transfer; useTrack places the
    // thumb at the track position.
    void Redraw(BOOL useTrack);
    virtual void DrawPart(const ODScrollDrawRequest& request);
    void DrawSkinPart(const ODScrollDrawRequest& request);
    // The plain corner between two bars: parts 6 and 7 as the system's size grips.
    static void DrawSizeGrip(const ODScrollDrawRequest& request);
    int HitTest(int x, int y) const;
    ScrollBarLayout Measure(BOOL useTrack) const;
    const ScrollBarModel& Model() const { return model; }

    static void LoadSkin();
    void ApplySkin();
    static int fixedSliderSize;  // class-wide FixedSliderSize; -1 proportional

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void PreSubclassWindow() override;
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    LRESULT OnMouseLeave(WPARAM, LPARAM);
    void OnCaptureChanged(CWnd* wnd);
    void OnCancelMode();
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    UINT OnGetDlgCode();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    DECLARE_MESSAGE_MAP()

private:
    void Notify(UINT code);
    void Step();
    void EndTracking();
    void DragStep(CPoint point);
    void Hover(BOOL entering);
    POINT CursorInClient() const;
    void DrawPlainPart(const ODScrollDrawRequest& request);
    void DrawThumbGrip(CDC* dc, const RECT& thumb);

    BOOL shown = FALSE;
    COLORREF trackColor, faceColor, hotFaceColor;
    BOOL hotTracking = FALSE;
    BOOL pageHeld = FALSE;
    int horizontal = -1;  // -1 until Create: measured as horizontal
    ScrollBarModel model;
    BOOL firstArrowEnabled = TRUE, secondArrowEnabled = TRUE;
    BOOL firstArrowHeld = FALSE, secondArrowHeld = FALSE;
    BOOL dragging = FALSE, tracking = FALSE, leaveTracking = FALSE;
    int pressedPart = -1;
    int dragOffset = 0;
    BOOL cursorInside = FALSE;
    int gripStyle = 1;
    int arrowSize = 18;
    int lastHoverHit = -1;
    BOOL redrawEnabled = TRUE;
    std::unique_ptr<CKOMemBitmap> skin;
    ScrollBarSkinCells cells;
    ScrollBarLayout drawing;  // the layout of the redraw in progress
};
