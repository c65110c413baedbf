// CODDialog: the base of every skinned dialog. It replaces the system's frame and caption with
// its own (CODBorder, CODTitleBar), paints the client area with a gradient or a tiled image,
// cuts the window to the images' opaque pixels, steps its skin images on timers 60001 to 60018,
// carries a tooltip and re-skins itself on "ChangeThemeMsg". Skin section "ODDialog".
// User-interface thread only.
#pragma once
#include <windows.h>

#include "CDialog.h"
#include "CODBorder.h"
#include "CODGradient.h"
#include "CODImage.h"
#include "CODTitleBar.h"
#include "CODTooltip.h"

struct CODDialogValues {
    // The image specifications: the client background, the caption dialog's frame ("Edge...")
    // and the caption-less dialog's frame ("Border..."), each frame in CODBorder's piece order.
    enum {
        kClientBkImg,
        kEdgeFirst,
        kBorderFirst = kEdgeFirst + CODBorder::kPieceCount,
        kImageCount = kBorderFirst + CODBorder::kPieceCount
    };
    COLORREF borderColor = 0x00FF0000;
    COLORREF clientStartColor = GetSysColor(COLOR_3DFACE);
    COLORREF clientEndColor = GetSysColor(COLOR_3DFACE);
    int clientBkMode = 0;  // 1 tiled image, else the gradient
    char images[kImageCount][128] = {};
};

class CODDialog : public CDialog, public CODBorder, public CODTitleBar {
    DECLARE_DYNAMIC(CODDialog)
public:
    // Timers: the caption's images and text, the client image, the caption buttons, the frame.
    enum : UINT {
        kCaptionStartTimer = 60001,
        kCaptionTextTimer = 60004,
        kClientImageTimer = 60005,
        kSysMenuTimer = 60006,
        kFrameFirstTimer = 60011,
        kLastTimer = 60018
    };

    CODDialog(UINT templateId, CWnd* parent = nullptr);
    // For dialogs that bring their template in memory (InitModalIndirect).
    CODDialog();
    ~CODDialog() override;

    static void LoadSkin();
    void ApplySkin() override;
    virtual void RefreshTransparentChildren(CDC* dc);
    static CODDialogValues classValues;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // -1 keeps the start; an end of -1 takes the start colour.
    void SetClientColors(COLORREF start, COLORREF end);
    void GetClientColors(COLORREF* start, COLORREF* end) const;
    int SetClientBkMode(int mode);
    int GetClientBkMode() const { return values.clientBkMode; }
    CString SetTipText(LPCSTR text);
    CString GetTipText() const { return tipText; }
    void SetupTooltip();
    void RelayNcMouseEvent(UINT message, WPARAM wParam, LPARAM lParam);
    int GetCaptionText(int size, LPSTR buffer) const;
    int GetCaptionTextLength() const;
    DWORD SetUserData(DWORD value);
    DWORD GetUserData() const { return userData; }
    int GetCaptionHeight() const { return captionHeight; }
    // The client size the system's own frame gives the window.
    SIZE GetSystemClientSize() const { return systemClient; }
    CODTooltip& GetTooltip() { return tooltip; }
    CODImage& GetClientImage() { return clientImage; }

    static BOOL CALLBACK BroadcastMessage(HWND hwnd, LPARAM record);
    static BOOL CALLBACK BroadcastChildMessage(HWND hwnd, LPARAM record);

    void OnNcPaint();

protected:
    void OnPaint();
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    void OnTimer(UINT_PTR id);
    void OnNcLButtonDown(UINT hitTest, CPoint point);
    void OnNcMouseMove(UINT hitTest, CPoint point);
    void OnNcLButtonUp(UINT hitTest, CPoint point);
    BOOL OnEraseBkgnd(CDC* dc);
    BOOL OnNcActivate(BOOL) { return TRUE; }
    void OnMouseMove(UINT flags, CPoint point);
    void OnSize(UINT type, int cx, int cy);
    int OnSetText(LPCSTR text);
    DECLARE_MESSAGE_MAP()

private:
    void InitValues();
    DWORD FrameStyle() const { return styleSaved ? savedStyle : CWnd::GetStyle(); }
    static bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }
    RECT WindowRectAtOrigin() const;
    RECT ClientPart(const RECT& window, DWORD style) const;
    // The caption part under a screen point; CODTitleBar::kHitNone outside the buttons.
    int CaptionPartAt(CPoint screen);
    BOOL ClearButtonStates(int except);
    void LoadClientImage();
    void LoadFrameImages();
    void UpdateWindowRegion();

    CODDialogValues values;
    struct Flags {
        BOOL borderColor = FALSE, clientStartColor = FALSE, clientEndColor = FALSE, clientBkMode = FALSE;
        BOOL images[CODDialogValues::kImageCount] = {};
    } flags;
    CODTooltip tooltip;
    CODImage clientImage;
    CODGradient clientGradient;
    CString tipText;
    DWORD userData = 0;
    int captionHeight;
    DWORD savedStyle = 0;
    BOOL styleSaved = FALSE;
    SIZE systemClient = {0, 0};
};
