// CODStatic: the skinned static text. It subclasses (or creates) a static window and paints
// it itself: the text through an embedded moving text (marquee, link cells with their own
// tips), the background as a gradient, a tiled skin image or the parent's pixels, the frame
// as a CODBorder. Over a link it shows the link cursor; a click opens the link through
// OpenWebAddress, so only web addresses are ever opened. Skin sections "ODTxtMov" and
// "ODStatic". User-interface thread only; timers 1 (text) and 2 (background image).
#pragma once
#include <windows.h>

#include "CODBkSnapshot.h"
#include "CODBorder.h"
#include "CODGradient.h"
#include "CODImage.h"
#include "CODTooltip.h"
#include "CODTxtMov.h"
#include "Controls.h"

struct ODBroadcastRecord;

struct CODStaticValues {
    COLORREF borderColor = 0xFFFFFF;
    int borderWidth = 1;
    COLORREF bkStartColor = GetSysColor(COLOR_3DFACE);
    COLORREF bkEndColor = GetSysColor(COLOR_3DFACE);
    BOOL stopOnFocus = TRUE;
    int bkMode = 0;  // 0 gradient, 1 image, 2 the parent's pixels
    char bkImageSpec[128] = "";
    int normalCursor = 0;
    int focusCursor = 0;  // the skin's cursor over a link when the static has no link cursor
};

class CODStatic : public CStatic, public CODGradient, public CODBorder {
    DECLARE_DYNCREATE(CODStatic)
public:
    CODStatic();
    ~CODStatic() override;

    using CStatic::Create;
    BOOL Create(LPCSTR className, LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                CCreateContext* context = nullptr) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    static void LoadSkin();
    virtual void ApplySkin();
    static CODStaticValues classValues;

    void SetText(const CString& text) { textEngine.SetText(text); }
    void AddText(const CString& text) { textEngine.AddText(text); }
    COLORREF SetTextColor(COLORREF colour, int index) { return textEngine.SetColor(colour, index); }
    COLORREF GetTextColor(int index) const { return textEngine.GetColor(index); }
    void SetTextFont(const LOGFONTA* font) { textEngine.SetFont(font); }
    CODTxtMov& GetTextEngine() { return textEngine; }

    int SetBkMode(int mode);
    int GetBkMode() const { return values.bkMode; }
    // -1 keeps the start; an end of -1 takes the start colour.
    void SetBkColors(COLORREF start, COLORREF end);
    void GetBkColors(COLORREF* start, COLORREF* end) const;
    void CaptureBackground(CDC* dc);
    BOOL SetStopOnFocus(BOOL stop);
    BOOL GetStopOnFocus() const { return values.stopOnFocus; }
    // The static owns the cursor from here on.
    void SetNormalCursor(HCURSOR cursor);
    void SetLinkCursor(HCURSOR cursor);
    // Marks the background image as put in by its owner: the skin's image is not loaded over it.
    void SetImageSet(BOOL set) { imageSet = set; }
    CODImage& GetBkImage() { return bkImage; }

    CString SetTooltipText(LPCSTR text);
    CString GetTooltipText() const { return defaultTip; }
    void InitTooltip();
    void UpdateTooltipText();
    CODTooltip& GetTooltip() { return tooltip; }

    // basis 0: the background image's size (image mode), 1: the text's size.
    void SizeToContent(SIZE* out, int basis);

    static BOOL CALLBACK BroadcastMessage(HWND hwnd, LPARAM record);
    static BOOL CALLBACK BroadcastChildMessage(HWND hwnd, LPARAM record);

protected:
    void PreSubclassWindow() override;
    virtual void DrawText(CDC* dc, const RECT& rect) { textEngine.Draw(dc, rect); }
    virtual void DrawBorder(CDC* dc, const RECT& rect) { CODBorder::Draw(dc, &rect, 0); }
    virtual void DrawBackground(CDC* dc, const RECT& rect);

    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnTimer(UINT_PTR id);
    void OnMouseMove(UINT keys, CPoint point);
    BOOL OnSetCursor(CWnd*, UINT, UINT) { return TRUE; }
    void OnClicked();
    void OnDestroy();
    LRESULT OnSetText(WPARAM, LPARAM text);
    DECLARE_MESSAGE_MAP()

private:
    void SetUp();
    void InitFont();
    RECT InnerRect() const;
    // The parent's pixels under the inner rectangle, drawn at rect (captured once).
    void DrawParentPixels(CDC* dc, const RECT& rect);
    void LoadBkImage();
    void Repaint();

    CODBkSnapshot snapshot;
    HCURSOR linkCursor = nullptr;
    HCURSOR normalCursor = nullptr;
    HCURSOR skinLinkCursor = nullptr;  // the skin's "FocusCursor", loaded once
    CODStaticValues values;
    struct Flags {
        BOOL borderColor = FALSE, borderWidth = FALSE, bkStartColor = FALSE, bkEndColor = FALSE, bkMode = FALSE,
             stopOnFocus = FALSE;
    } flags;
    BOOL imageSet = FALSE;
    BOOL creating = FALSE;
    CODTooltip tooltip;
    CODTxtMov textEngine;
    CODImage bkImage;
    CString defaultTip;
    BOOL tracking = FALSE;
    CString currentTip;
};

// The picture and message of the message and wait dialogs: the picture shows its image, the
// message its mark-up, both without frames, each sized to its content and placed from (10, 10),
// the message beside the picture and centred on it when shorter. Their sizes go to the outputs.
void ODPlacePictureAndMessage(CODStatic& picture, CODStatic& message, LPCSTR markup, SIZE* pictureSize,
                              SIZE* messageSize);
