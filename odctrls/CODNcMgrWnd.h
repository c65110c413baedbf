// CODNcMgrWnd: the common base window of the list controls. It draws a one-pixel border in a
// skinned colour over the non-client area (windows with WS_BORDER and no region), keeps a
// background image its derived classes draw, passes its redraw switch on to the bars of a
// scroll container that hosts it, and re-skins on "ChangeThemeMsg". Skin section
// "ODNcMgrWnd", key "ColorBorder". User-interface thread only.
#pragma once
#include <windows.h>

#include <memory>

#include "CWnd.h"

class CKOMemBitmap;

// The bitmaps the background-image loaders take (the header's image loaders too): a bitmap
// resource of the library's resource module, a typed image resource (typeName NULL: the
// library's type of typeIndex), an image file. NULL when none loads; the caller deletes it.
HBITMAP ODLoadBitmapResource(UINT id);
HBITMAP ODLoadTypedImageResource(UINT id, LPCSTR typeName, int typeIndex, WORD language);
HBITMAP ODLoadImageFileBitmap(LPCSTR path);
// The surface emptied, then filled from the bitmap when there is one, which is deleted when
// asked; FALSE when nothing was copied.
BOOL ODCopyBitmapInto(CKOMemBitmap& surface, BOOL deleteSource, HBITMAP bitmap);

class CODNcMgrWnd : public CWnd {
    DECLARE_DYNAMIC(CODNcMgrWnd)
public:
    CODNcMgrWnd();
    ~CODNcMgrWnd() override;

    // Also switches the bars of a hosting scroll container; TRUE repaints at once.
    virtual void SetRedraw(BOOL redraw);
    BOOL GetRedraw() const { return redraw; }
    // From then on the skin no longer replaces the colour.
    void SetBorderColor(COLORREF colour, BOOL repaint);
    COLORREF GetBorderColor() const { return borderColor; }
    // The skin's colour unless one was set, then a posted WM_NCPAINT.
    void RefreshBorder();

    // Background image, drawn by DrawBkImage in its mode: 1 unscaled, 3 tiled, else stretched.
    BOOL SetBkImage(BOOL deleteSource, HBITMAP bitmap, int drawMode, BOOL repaint);
    BOOL LoadBkBitmap(UINT id, int drawMode, BOOL repaint);
    // typeName NULL: the library's image resource type of typeIndex.
    BOOL LoadBkImage(UINT id, int drawMode, LPCSTR typeName, int typeIndex, WORD language, BOOL repaint);
    BOOL LoadBkImageFile(LPCSTR path, int drawMode, BOOL repaint);
    void DrawBkImage(CDC* dc, const RECT* rect);
    BOOL HasBkImage() const;

    // TRUE for an object whose run-time class is named exactly "CSBContainerWnd".
    static BOOL IsSBContainerWnd(const CObject* object);
    static void LoadSkin();
    static COLORREF colorBorder;  // class-wide ColorBorder

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    int OnCreate(LPCREATESTRUCTA cs);
    void OnNcPaint();
    void PaintBorder();

    COLORREF borderColor;
    BOOL borderColorSet = FALSE;
    BOOL redraw = TRUE;
    std::unique_ptr<CKOMemBitmap> bkImage;
    int bkDrawMode = 0;
    DECLARE_MESSAGE_MAP()
};
