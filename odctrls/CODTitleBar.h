// CODTitleBar: the caption of a skinned dialog, a second base of the dialog: a gradient or
// three caption images, the system-menu icon, the close, maximise and minimise buttons with
// their states, and the caption text as moving text; it hit-tests the buttons and gives the
// caption's regions. Its skin keys are read from the dialog's section. Rests on CODImage,
// CODGradient, CODTxtMov and CODMemDC.
#pragma once
#include <windows.h>

#include "CODGradient.h"
#include "CODImage.h"
#include "CODTxtMov.h"

class CDC;

// The caption's skin values: the class-wide ones and each caption's own copy.
struct CODTitleBarValues {
    enum Point { kSysMenuPos, kMinPos, kMaxPos, kExitPos, kTextPos, kPointCount };
    enum Image { kStartImg, kCenterImg, kEndImg, kSysMenuImg, kMinImg, kMaxImg, kExitImg, kZoomImg, kImageCount };
    POINT points[kPointCount] = {{14, 65535}, {2, 65535}, {2, 65535}, {4, 65535}, {6, 65535}};
    COLORREF textColor = 0x00FFFFFF;
    COLORREF startColor = 0x00FF0000;
    COLORREF endColor = 0x00FF0000;
    int bkMode = 0;  // 1 caption images, else the gradient
    int align = 0;
    char move[128] = "0.0";
    char images[kImageCount][128] = {};
};

class CODTitleBar {
public:
    // Hit-test results and button indices.
    enum { kHitSysMenu = 0, kHitClose = 1, kHitMaximize = 2, kHitMinimize = 3, kHitNone = -1 };
    enum { kButtonClose = 0, kButtonMaximize = 1, kButtonMinimize = 2 };

    CODTitleBar();
    virtual ~CODTitleBar();
    CODTitleBar(const CODTitleBar&) = delete;
    CODTitleBar& operator=(const CODTitleBar&) = delete;

    static void LoadSkin(LPCSTR section);
    virtual void ApplySkin();
    static CODTitleBarValues classValues;

    void Paint(CDC* dc, LPCRECT caption);
    int HitTest(LPCRECT caption, POINT pt);
    int GetMinWidth(CDC* dc);
    HRGN GetOpaqueRegion(LPCRECT caption);
    HRGN GetTransparentRegion(LPCRECT caption);

    // -1 keeps the start colour; an end of -1 takes the start colour.
    void SetTitleColors(COLORREF start, COLORREF end);
    void GetTitleColors(COLORREF* start, COLORREF* end) const;
    int SetTitleBkMode(int mode);
    int GetTitleBkMode() const { return values.bkMode; }
    // Button 0 close, 1 maximise, 2 minimise; state 0 normal, 1 under the mouse, 2 pressed.
    int SetButtonState(int button, int state);
    int GetButtonState(int button) const;
    DWORD SetStyle(DWORD style);
    DWORD GetStyle() const { return style; }
    BOOL SetActive(BOOL value) { return active = value; }
    BOOL IsActive() const { return active; }
    void SetZoomed(BOOL value) { zoomed = value; }
    BOOL IsZoomed() const { return zoomed; }
    void SetIconic(BOOL value) { iconic = value; }
    BOOL IsIconic() const { return iconic; }
    const CODTitleBarValues& GetValues() const { return values; }

    CODImage images[CODTitleBarValues::kImageCount];
    CODTxtMov text;

private:
    // The places Paint uses (withRestore FALSE: the maximise and minimise images' own sizes);
    // empty rectangles for items that are not drawn.
    struct Layout {
        RECT icon, close, maximize, minimize, text;
        CODImage* maximizeImage;
        CODImage* minimizeImage;
    };
    Layout Place(const RECT& caption, bool withRestore);
    int ItemTop(const RECT& caption, int y, int height) const;
    int ImageState() const { return active ? 1 : 0; }
    void LoadCaptionImages();
    // The start, centre and end places for drawing (top-aligned) or opaque regions (centred).
    void CaptionImagePlaces(const RECT& caption, bool centred, RECT places[3]);
    bool UsesCaptionImages() const { return values.bkMode != 0 && !images[CODTitleBarValues::kCenterImg].IsEmpty(); }

    CODTitleBarValues values;
    struct Flags {
        BOOL points[CODTitleBarValues::kPointCount] = {};
        BOOL textColor = FALSE, startColor = FALSE, endColor = FALSE, bkMode = FALSE, align = FALSE, move = FALSE;
        BOOL images[CODTitleBarValues::kImageCount] = {};
    } flags;
    DWORD style = 0;
    int buttonStates[3] = {0, 0, 0};
    BOOL active = FALSE, zoomed = FALSE, iconic = FALSE;
    CODGradient gradient;
};
