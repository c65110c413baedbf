// CODTabCtrl: the system tab control with its painting taken over: the background in the
// back-tab colour, then the pane and each tab (the selected one last) through three drawing
// operations that are empty here, and the system's scroll arrows (its "msctls_updown32" child)
// subclassed into a CODSpinButtonCtrl whose arrows take the skin's images. Skin section
// "ODTabCtrl". User-interface thread only.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include "CODImage.h"
#include "CODSpinButtonCtrl.h"
#include "Controls.h"

class CODTabCtrl : public CTabCtrl {
public:
    static constexpr UINT kPropertyCode = 0x100B;

    // mode: 0 plain, 1 or 2 owner-drawn tabs (TCS_OWNERDRAWFIXED).
    explicit CODTabCtrl(int ownerDrawMode = 0);
    ~CODTabCtrl() override;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Empty here; a derived class draws the pane and the tabs.
    virtual void DrawTab(DRAWITEMSTRUCT* item);
    virtual void DrawPane(DRAWITEMSTRUCT* item);
    virtual void DrawTabText(DRAWITEMSTRUCT* item);
    virtual COLORREF GetTabBkColor(int tab);
    virtual COLORREF GetTabTextColor(int tab);

    // FALSE for a mode outside 0 to 2, which changes nothing.
    BOOL SetOwnerDrawMode(int mode);
    int GetOwnerDrawMode() const { return ownerDrawMode; }
    void SetTabMark(int tab);
    int GetTabMark() const { return markedTab; }
    COLORREF SetBorderColor(COLORREF colour) { return SetColour(borderColor, colour); }
    COLORREF SetSelTabColor(COLORREF colour) { return SetColour(selTabColor, colour); }
    COLORREF SetBackTabColor(COLORREF colour) { return SetColour(backTabColor, colour); }
    COLORREF SetTabTextColor(COLORREF colour) { return SetColour(tabTextColor, colour); }
    COLORREF SetBackTabTextColor(COLORREF colour) { return SetColour(backTabTextColor, colour); }
    COLORREF GetBackTabColor() const { return backTabColor; }
    BOOL SetBkBitmap(HBITMAP bitmap);
    BOOL LoadBkImage(int imageId);
    void SetLogFont(const LOGFONTA* font, BOOL repaint);
    void GetLogFont(LOGFONTA* out) const;
    // Subclasses the up-down child into the spin control once it exists.
    void SubclassSpin();
    BOOL IsSpinSubclassed() const { return spinSubclassed; }
    CODSpinButtonCtrl& GetSpin() { return spin; }

    static void LoadSkin();
    void ApplySkin();
    static COLORREF colorBorder, colorSelTab, colorBackTab, colorTabText, colorBackTabText;
    static int defBkImage, flipLeftOutImage, flipLeftInImage, flipRightOutImage, flipRightInImage, flipTopOutImage,
        flipTopInImage, flipBottomOutImage, flipBottomInImage;

protected:
    void PreSubclassWindow() override;
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnInsertItem(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    COLORREF SetColour(COLORREF& field, COLORREF colour);
    void SkinSpinArrows();

    int markedTab = -1;
    int ownerDrawMode = 0;
    COLORREF borderColor, selTabColor, backTabColor, tabTextColor, backTabTextColor;
    int bkImageId;
    CODImage bkImage;
    BOOL spinSubclassed = FALSE;
    CODSpinButtonCtrl spin;
    LOGFONTA font = {};
};
