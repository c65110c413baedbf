// CODButton: the owner-drawn button. It subclasses (or creates) a button window and paints it
// itself: flat or 3D look, fifteen state colours, an in-image and an out-image (bitmaps or
// icons), the caption in its own font, a focus rectangle, hover with an optional sound, a link
// opened on click, an owner-drawn drop-down menu (MzMenu) and a tooltip. The kind (check box, radio, push button) comes
// from the button style; each kind takes its images and colours from the skin section "ODButton" unless the program
// sets its own. User-interface thread only. Rests on CKOMemBitmap, CODMemDC, CODTooltip and the skin values.
#pragma once
#include <windows.h>

#include "CODTooltip.h"
#include "Controls.h"
#include "MzMenu.h"

class CKOMemBitmap;

struct CODButtonValues {
    enum { kColourCount = 15 };
    COLORREF colours[kColourCount];
    int imageChecked = 0, imageUnchecked = 0;
    COLORREF transChecked = COLORREF(-1), transUnchecked = 0, transRadioed = 0, transUnradioed = 0, transOut = 0,
             transIn = 0;
    int imageRadioed = 0, imageUnradioed = 0, imageOut = 0, imageIn = 0;
    int sizeToContent = 1;
    int makeIrregular = 0;
    CODButtonValues();
};

class CODButton : public CButton {
    DECLARE_DYNCREATE(CODButton)
public:
    // Colour indexes.
    enum {
        kBkIn,
        kFgIn,
        kBkOut,
        kFgOut,
        kBkFocus,
        kFgFocus,
        kSolidBorder,
        k3DTopLeft,
        k3DBottomRight,
        kCheckFgIn,
        kCheckFgOut,
        kCheckFgFocus,
        kRadioFgIn,
        kRadioFgOut,
        kRadioFgFocus
    };
    // Result codes of the setters.
    enum { kOk = 0, kLoadFailed = 1, kBadColourIndex = 3, kBadAlign = 4, kBadParameter = 5, kBadPreset = 6 };
    // Out-image arguments that derive the out-image from the in-image.
    static constexpr UINT_PTR kDarkerCopy = UINT_PTR(-3), kGrayCopy = UINT_PTR(-2);

    CODButton();
    ~CODButton() override;

    using CButton::Create;
    BOOL Create(LPCSTR className, LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                CCreateContext* context = nullptr) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    static void LoadSkin();
    virtual void ApplySkin();
    static CODButtonValues classValues;

    // Images. The button keeps copies; deleteSources hands the caller's bitmaps to it.
    DWORD SetBitmaps(BOOL deleteSources, HBITMAP bmpIn, COLORREF transIn, HBITMAP bmpOut, COLORREF transOut);
    DWORD SetBitmaps(UINT idIn, COLORREF transIn, UINT idOut, COLORREF transOut);
    BOOL LoadBitmaps(UINT idIn, COLORREF transIn, UINT idOut, COLORREF transOut, LPCSTR resourceType = nullptr,
                     int typeIndex = 0, WORD language = 0);
    BOOL LoadBitmapFiles(LPCSTR pathIn, COLORREF transIn, LPCSTR pathOut, COLORREF transOut);
    // The button owns the icons from here on (iconOut kDarkerCopy or kGrayCopy: derived).
    DWORD SetIcons(HICON iconIn, HICON iconOut);
    DWORD SetIcons(UINT idIn, int cxIn, int cyIn, UINT idOut, int cxOut, int cyOut);
    DWORD SetIcons(UINT idIn, UINT idOut);
    void SizeToContent(BOOL makeIrregular);

    // Appearance; repaint invalidates the whole button.
    DWORD SetFlat(BOOL flat, BOOL repaint = TRUE);
    DWORD SetDrawBorder(BOOL draw, BOOL repaint = TRUE);
    DWORD SetFlatFocus(BOOL draw, BOOL repaint = TRUE);
    // 0 image left of the caption, 1 above, 2 right, 3 under it.
    DWORD SetImageAlign(BYTE align, BOOL repaint = TRUE);
    // 0: pressed offset (1, 1); 1: (0, 2).
    DWORD SetPressedPreset(BYTE preset, BOOL repaint = TRUE);
    void SetPressedOffset(int x, int y);
    POINT SetMargins(int x, int y);
    POINT SetTextOffset(int x, int y);
    BOOL SetTextCentred(BOOL centre, BOOL repaint = TRUE);
    DWORD SetColor(BYTE index, COLORREF colour, BOOL repaint = TRUE);
    DWORD GetColor(BYTE index, COLORREF* out) const;
    DWORD ShiftColor(BYTE index, short offset, BOOL repaint = TRUE);
    DWORD ResetColors(BOOL repaint = TRUE, BOOL markSet = FALSE);
    void SetTextFont(CFont* font, BOOL repaint = TRUE);
    void SetTextFont(const LOGFONTA& logical, BOOL repaint = TRUE);
    const LOGFONTA& GetTextFont() const { return font; }
    // id 0 removes the cursor.
    DWORD SetButtonCursor(UINT id, BOOL repaint = FALSE);
    DWORD SetHoverWhenInactive(BOOL hover);

    // State.
    DWORD SetCheck(int check, BOOL repaint = TRUE);
    int GetCheck() const { return checkState; }
    BOOL IsDefault() const { return isDefault; }
    BOOL IsCheckKind() const { return checkKind; }
    BOOL IsRadioKind() const { return radioKind; }
    BOOL IsHovered() const { return hover; }
    BOOL UsesSkinImages() const { return skinImages; }
    BOOL HasImage(int slot) const;

    // Link (at most 259 bytes) and sounds (slot 1 the click, 0 the hover).
    DWORD SetLink(LPCSTR link);
    LPCSTR GetLink() const { return link; }
    DWORD SetSound(LPCSTR sound, HMODULE module = nullptr, BOOL onClick = TRUE, BOOL async = TRUE);

    // The drop-down menu: the first sub-menu of a menu resource, opened on click; the chosen
    // command is posted to owner. It sets the draw style of every MzMenu (xpLook). Menu id 0
    // only removes the menu. With a toolbar id its images go on the items.
    DWORD SetPopupMenu(UINT menuId, HWND owner, BOOL xpLook = TRUE, UINT toolbarId = 0, int iconCx = 16,
                       int iconCy = 15, COLORREF toolbarBackground = RGB(192, 192, 192), BOOL repaint = TRUE);
    // Sent (the sub-menu's CMenu* as wParam, lParam) just before the menu opens.
    DWORD SetPopupMenuCallback(HWND window, UINT message, LPARAM lParam);
    MzMenu& GetMenu() { return menu; }

    // Tooltip.
    void SetTooltipText(LPCSTR text, BOOL activate = TRUE);
    void SetTooltipText(UINT stringId, BOOL activate = TRUE);
    void ActivateTooltip(BOOL activate = TRUE);
    DWORD UseBalloonTooltip(BOOL balloon);
    CODTooltip& GetTooltip() { return tooltip; }

    // Transparent look: the parent's pixels under the button, captured again at the next paint.
    virtual DWORD RefreshBackground(BOOL repaint = TRUE);
    DWORD CaptureBackground(CDC* dc);
    BOOL IsTransparent() const { return drawTransparent; }

    // Image helpers; the bitmaps and icons returned belong to the caller.
    static HBITMAP CreateDarkerBitmap(HBITMAP bitmap, int width, int height, COLORREF key);
    static HBITMAP CreateGrayBitmap(HBITMAP bitmap, int width, int height, COLORREF key);
    static HICON CreateDarkerIcon(HICON icon);
    static HICON CreateGrayIcon(HICON icon);
    // A monochrome mask (key pixels white); the key pixels of bitmap become black.
    static HBITMAP CreateBitmapMask(HBITMAP bitmap, int width, int height, COLORREF key);
    static COLORREF DarkenColor(COLORREF colour, double factor);
    static COLORREF GrayColor(COLORREF colour);
    static COLORREF ShiftedColor(COLORREF colour, short offset);

protected:
    void PreSubclassWindow() override;
    virtual DWORD DrawBackground(CDC* dc, RECT* rect);
    virtual DWORD DrawBorder(CDC* dc, RECT* rect);
    virtual void DrawIcon(CDC* dc, BOOL hasTitle, const RECT& item, RECT* captionRect, BOOL isPressed, BOOL isDisabled);
    virtual void DrawBitmap(CDC* dc, BOOL hasTitle, const RECT& item, RECT* captionRect, BOOL isPressed,
                            BOOL isDisabled);
    virtual void DrawText(CDC* dc, LPCSTR text, const RECT& item, RECT* captionRect, BOOL isPressed, BOOL isDisabled);
    // Places an image of width x height in item (and moves the caption beside it).
    RECT LayoutImage(BOOL hasTitle, const RECT& item, RECT* captionRect, BOOL isPressed, int width, int height) const;

    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnKillFocus(CWnd* next);
    void OnCancelMode();
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnEnable(BOOL enable);
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseLeave();
    void OnSysColorChange();
    BOOL OnClicked();
    HBRUSH CtlColor(CDC* dc, UINT ctlType);
    UINT OnGetDlgCode();
    LRESULT OnSetStyle(WPARAM style, LPARAM redraw);
    LRESULT OnSetCheck(WPARAM check, LPARAM);
    LRESULT OnGetCheck(WPARAM, LPARAM);
    LRESULT OnMenuChar(UINT character, UINT flags, CMenu* popup);
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
    DECLARE_MESSAGE_MAP()

private:
    struct BitmapSlot {
        CKOMemBitmap* surface;
        int width, height;
        COLORREF transparent;  // -1: opaque
    };
    struct IconSlot {
        HICON icon;
        int width, height;
    };
    struct SoundSlot {
        char name[260];
        LPCSTR sound;  // name, or a resource id
        HMODULE module;
        DWORD flags;
    };

    void SetUp();
    void ApplyKindSkin();
    void InitFont();
    void ReleaseImages();
    DWORD CopyIntoSlot(int slot, HBITMAP bitmap, COLORREF transparent);
    // The slot shown now: the in-image when pressed (or hovered, for push buttons), else the
    // out-image when there is one.
    int ChosenSlot(BOOL isPressed, BOOL outFilled) const;
    void EndHover();
    void Repaint(BOOL repaint = TRUE);
    void PaintBackgroundSnapshot(CDC* dc, const RECT& item);
    void TakeSnapshot(CDC* source);
    void PlaySlot(int slot) const;
    void InitTooltip();
    void OpenMenu();

    BOOL flat = TRUE;
    BOOL hover = FALSE;
    BOOL drawTransparent = FALSE;
    BOOL pressed = FALSE, focused = FALSE, disabled = FALSE;
    BOOL isDefault = FALSE;
    BOOL checkKind = FALSE, radioKind = FALSE;
    BYTE imageAlign = 0;
    BOOL drawBorder = TRUE;
    BOOL flatFocus = FALSE;
    COLORREF colours[CODButtonValues::kColourCount];
    BOOL colourSet[CODButtonValues::kColourCount] = {};
    // Set while the drop-down menu is open, so that the button paints pressed.
    BOOL menuShown = FALSE;
    MzMenu menu;
    HWND menuOwner = nullptr;
    struct {
        HWND window;
        UINT message;
        DWORD reserved;
        LPARAM lParam;
    } menuCallback = {};
    LOGFONTA font = {};
    int marginX = 3, marginY = 3;
    int pressedOffsetX = 1, pressedOffsetY = 1;
    int textOffsetX = 0, textOffsetY = 0;
    BOOL skinImages = TRUE;
    HCURSOR cursor = nullptr;
    CODTooltip tooltip;
    BOOL centreText = TRUE;
    CKOMemBitmap* background = nullptr;
    BOOL hoverWhenInactive = TRUE;
    int checkState = 0;
    BOOL balloonTooltip = FALSE;
    char link[260] = "";
    IconSlot icons[2] = {};
    BitmapSlot bitmaps[2] = {};
    SoundSlot sounds[2] = {};
    BOOL creating = FALSE;
    // A button made by Create keeps the rectangle it was made with (the spin control's arrows);
    // one subclassed from a template is sized to its skin image.
    BOOL keepSize = FALSE;
};
