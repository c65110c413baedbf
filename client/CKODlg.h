// CKODlg: the framework's skinned dialog. With a skin section set before creation it draws its
// whole window from the theme (a background cut into 3 x 3 cells, an outline taken from that
// picture, a caption with the window text and caption buttons), answers its own hit zones and
// obeys the hide/show request; without one it is the plain library dialog.
// User-interface thread only; the frame region cache is not locked.
#pragma once
#include <initializer_list>

#include "CCaptionButtonBar.h"
#include "ClassLib.h"
#include "KOBitmap.h"

// The window user data of every skinned dialog.
constexpr LONG_PTR SKINNED_DLG_MARK = 10011;
// WM_COPYDATA value of the hide/show request; its lowest byte is 0 (hide) or 1 (show).
constexpr ULONG_PTR HIDESHOW_COPYDATA = 0xEBEBEB00;

class CKODlg : public CDialog {
    DECLARE_DYNAMIC(CKODlg)
public:
    enum { kCloseCommand = 29735, kMaximiseCommand = 29754 };
    enum { kMaximiseHitCode = 9, kCloseHitCode = 20 };
    // Hit rectangles, in this order.
    enum Zone {
        TopLeft1,
        TopLeft2,
        BottomLeft1,
        BottomLeft2,
        TopRight1,
        TopRight2,
        BottomRight1,
        BottomRight2,
        LeftEdge,
        RightEdge,
        TopEdge,
        BottomEdge,
        Caption,
        Icon,
        kZoneCount
    };

    CKODlg(UINT templateId, CWnd* parent);

    // The section becomes "KODLG_" + name; FALSE (nothing set) for a name over 249 characters.
    BOOL SetSkinSection(LPCSTR name);
    BOOL IsSkinned() const { return m_skinSection[0] != 0; }
    LPCSTR GetSkinSection() const { return m_skinSection; }
    void GetSkinClientRect(RECT* out) const;
    void ShowTitle(BOOL show) { m_bShowTitle = show; }
    INT_PTR DoModal() override;

    virtual HRGN CreateFrameRegion();
    virtual void PrePaint(CDC* /*dc*/) {}
    virtual void PostPaint(CDC* /*dc*/) {}

    void DrawGroupBox(CDC* dc, UINT controlId, COLORREF textColour, COLORREF firstPen, COLORREF secondPen);

    CCaptionButtonBar& ButtonBar() { return m_buttonBar; }
    const CRect& HitRect(Zone zone) const { return m_hitRects[zone]; }
    int GetTitleAlign() const { return m_titleAlign; }
    COLORREF GetControlTextColour() const { return m_controlTextColour; }
    HRGN CachedFrameRegion() const { return m_frameRegion; }

    // The regions of the backgrounds seen so far; they live until the program ends.
    static int FrameRegionCacheSize();

protected:
    int OnCreate(LPCREATESTRUCTA cs);
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    void OnNcPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    LRESULT OnNcHitTest(CPoint point);
    LRESULT OnWindowPosChanged(WPARAM wParam, LPARAM lParam);
    void OnSize(UINT type, int cx, int cy);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnNcMouseMove(UINT hitTest, CPoint point);
    void OnNcLButtonDown(UINT hitTest, CPoint point);
    void OnNcLButtonUp(UINT hitTest, CPoint point);
    LRESULT OnNcLButtonDblClk(WPARAM wParam, LPARAM lParam);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlType);
    LRESULT OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam);
    BOOL OnCopyData(CWnd* from, COPYDATASTRUCT* data);
    void OnDestroy();
    void OnCloseButton();
    void OnMaximiseButton();
    DECLARE_MESSAGE_MAP()

private:
    int SetUpSkin();
    BOOL LoadBackgrounds();
    void TakeFrameRegion();
    BOOL AddMaximiseButton();
    void PlaceButtonBar(int width);
    void ComputeHitRects();
    BOOL InZone(Zone zone, CPoint point) const { return ::PtInRect(&m_hitRects[zone], point); }
    void ToggleMaximise();
    // The value of key in the dialog's section, else in "KODLG".
    CString SkinText(LPCSTR key) const;

    CRect m_hitRects[kZoneCount];
    BOOL m_bWasVisible = TRUE;
    CKOBitmap m_activeBackground;
    CKOBitmap m_inactiveBackground;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    CBrush m_controlBrush;
    BOOL m_bShowTitle = TRUE;
    CFont m_titleFont;
    int m_titleAlign = 1;
    COLORREF m_titleColour = RGB(255, 255, 255);
    BOOL m_bAnomalyFrame = TRUE;
    BOOL m_bResizable = FALSE;
    COLORREF m_controlTextColour = RGB(255, 255, 255);
    char m_skinSection[256] = {};
    CCaptionButtonBar m_buttonBar;
    int m_borderWidth = 4;
    int m_captionHeight = 20;
    BOOL m_bModal = FALSE;
    int m_maximiseIndex = 0;
    BOOL m_bUseTitleMax = FALSE;
    HRGN m_frameRegion = nullptr;  // the cache's
    CString m_backgroundKey;       // what identifies the active background in the cache
};
