// CRoundSkinDlg: a dialog that paints its whole frame from ten bitmaps (four corners drawn
// with magenta left out, four tiled edges, a tiled client background and a four-frame close
// box), hit-tests its own caption and close box and cannot be resized by its frame.
// Thread: the user-interface thread.
#pragma once
#include "ClassLib.h"
#include "GdiHandles.h"

class CRoundSkinDlg : public CDialog {
    DECLARE_DYNAMIC(CRoundSkinDlg)
public:
    enum Image {
        TopLeft,
        TopEdge,
        TopRight,
        LeftEdge,
        RightEdge,
        BottomLeft,
        BottomEdge,
        BottomRight,
        Background,
        CloseBox,
        kImageCount
    };

    CRoundSkinDlg(UINT templateId, CWnd* parent);
    ~CRoundSkinDlg() override;

    // Releases the images, then loads ids first to first + 9 of type from module (GIF or
    // .bmp data, language 0) and records their sizes; an image that does not load stays null.
    BOOL LoadSkinImages(UINT first, LPCSTR type, HMODULE module);
    void FreeSkinImages();
    // Rounds the window's corners by these ellipse sizes (both at least 1), else removes the
    // window's region.
    void SetRoundRegion(int ellipseWidth, int ellipseHeight);
    // Paints the whole non-client area.
    virtual void DrawFrame();

    BOOL OnInitDialog() override;

    HBITMAP SkinImage(int index) const { return m_images[index].Get(); }
    SIZE SkinImageSize(int index) const { return {m_imageWidth[index], m_imageHeight[index]}; }
    // The close box in window coordinates (the window's top-left corner at 0, 0).
    CRect CloseBoxRect() const;
    BOOL IsCloseHot() const { return m_closeHot; }
    BOOL IsClosePressed() const { return m_closePressed; }

protected:
    // Takes a loaded bitmap as image index (the object owns it) and records its size.
    void SetSkinImage(int index, HBITMAP bitmap);

    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    void OnNcPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    LRESULT OnNcHitTest(CPoint point);
    void OnNcLButtonDown(UINT hitTest, CPoint point);
    void OnNcLButtonUp(UINT hitTest, CPoint point);
    LRESULT OnNcRButtonUp(WPARAM wParam, LPARAM lParam);
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

    GdiObject<HBITMAP> m_images[kImageCount];
    int m_imageWidth[kImageCount] = {};
    int m_imageHeight[kImageCount] = {};
    BOOL m_closeHot = FALSE;
    BOOL m_closePressed = FALSE;
    BOOL m_roundRegion = FALSE;
    int m_ellipseWidth = 0;
    int m_ellipseHeight = 0;
    BOOL m_drawWindowText = TRUE;
    CFont* m_captionFont = nullptr;  // NULL: a 9-point "宋体" made for each paint
    COLORREF m_captionTextColour = RGB(0, 0, 0);

private:
    BOOL InCloseBox(CPoint screenPoint) const;
    void SetCloseHot(BOOL hot);
};
