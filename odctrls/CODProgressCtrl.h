// CODProgressCtrl: the skinned progress bar, a system progress window painted entirely by the
// class. It keeps its own range, position and step and shows the position as a gradient, a
// sliding image, a row of blocks or a growing image over a colour, an image or the parent's
// pixels, inside a CODBorder, with an optional caption (and number) drawn in two colours where
// it crosses the bar, rotated when asked. The wrap style runs a gradient segment along the bar.
// Skin section "ODProgress". User-interface thread only; timers 1, 3, 4 and 5 step the block,
// background, bar and grow images.
#pragma once
#include <windows.h>

#include "CODBkSnapshot.h"
#include "CODBorder.h"
#include "CODGradient.h"
#include "CODImage.h"
#include "CODProgressBlock.h"
#include "CODTooltip.h"
#include "Controls.h"
#include "GdiObjects.h"

struct CODProgressValues {
    enum { kBkgndColor, kTextColor, kTextOnBarColor, kBarStartColor, kBarEndColor, kColorCount };
    enum { kBkImg, kVertBkImg, kBarImg, kVertBarImg, kGrowImg, kVertGrowImg, kImageCount };
    COLORREF colours[kColorCount] = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT),
                                     GetSysColor(COLOR_CAPTIONTEXT), 0xFF0000, 0xFF0000};
    int bkMode = 0;   // 0 colour, 1 image, 2 the parent's pixels
    int prgMode = 0;  // 1 sliding image, 2 blocks, 3 growing image, else the gradient
    COLORREF borderColor = 0xFFFFFF;
    int borderWidth = 1;
    char images[kImageCount][128] = {};
};

class CODProgressCtrl : public CProgressCtrl, public CODGradient, public CODProgressBlock, public CODBorder {
public:
    // The control's own style bits beside the window's PBS_VERTICAL (0x4).
    enum : DWORD {
        kVertical = 0x4,
        kTextLeft = 0x10,
        kTextRight = 0x20,
        kTextTop = 0x40,
        kTextBottom = 0x80,
        kShowPercent = 0x100,
        kShowPosition = 0x200,
        kNumberMask = 0x300,
        kTextOnBarOnly = 0x1000,
        kGradientOnBar = 0x2000,
        kReverse = 0x4000,
        kWrap = 0x8000
    };
    enum : UINT { kBlockTimer = 1, kBkImageTimer = 3, kBarImageTimer = 4, kGrowImageTimer = 5 };

    CODProgressCtrl();
    ~CODProgressCtrl() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    static void LoadSkin();
    virtual void ApplySkin();
    static CODProgressValues classValues;

    // Bounds in either order. SetRange32 keeps all 32 bits.
    void SetRange(short a, short b) { SetRange32(a, b); }
    void SetRange32(int a, int b);
    void GetRange(int* lower, int* upper) const;
    int SetPos(int pos);
    int GetPos() const { return position; }
    int OffsetPos(int delta);
    int SetStep(int value);
    int GetStep() const { return step; }
    int StepIt() { return OffsetPos(step); }
    void MoveTo(int pos, BOOL force);
    int GetSegmentStart() const { return segmentStart; }

    // index 0 to 4 in CODProgressValues order; -1 for another index.
    COLORREF SetColor(COLORREF colour, int index);
    COLORREF GetColor(int index) const;
    int SetBkMode(int mode);
    int GetBkMode() const { return values.bkMode; }
    int SetPrgMode(int mode);
    int GetPrgMode() const { return values.prgMode; }
    DWORD ModifyStyle(DWORD remove, DWORD add);
    DWORD GetStyle() const { return style; }
    DWORD SetTooltipStyle(DWORD value);
    DWORD GetTooltipStyle() const { return tooltipStyle; }
    CString SetText(const CString& text);
    CString GetText() const { return caption; }
    CString SetTooltipText(const CString& text);
    // Sets the caption and the number style (style & 0x300) without repainting.
    void SetTooltipText(LPCSTR text, DWORD numberStyle);
    CString GetTooltipText() const { return tooltipCaption; }
    void SetFont(const LOGFONTA* value);
    void GetFont(LOGFONTA* out) const;
    int SetTextAngle(int degrees);
    int GetTextAngle() const { return textAngle; }
    // The control keeps the region; NULL removes it.
    BOOL SetClipRegion(HRGN region);
    void InitTooltip();
    CODTooltip& GetTooltip() { return tooltip; }
    void InvalidateRange(int from, int to);
    SIZE SizeToContent();
    void CaptureBackground(CDC* parentDC);
    void InheritFont();

    // The caption and its number: "45%", "caption : 45", or the caption alone. An empty range
    // has no number.
    CString FormatText(DWORD numberStyle, const CString& text) const;

    static BOOL CALLBACK BroadcastMessage(HWND hwnd, LPARAM record);
    static BOOL CALLBACK BroadcastChildMessage(HWND hwnd, LPARAM record);

    CODImage& GetBkImage() { return bkImage; }
    CODImage& GetBarImage() { return barImage; }
    CODImage& GetGrowImage() { return growImage; }

protected:
    virtual void OnPosChanged(int pos);
    virtual BOOL CanChangePos(int, int) { return TRUE; }
    virtual void DrawBar(CDC* dc, const RECT& inner);
    virtual void DrawBorder(CDC* dc, const RECT& client) { CODBorder::Draw(dc, &client, 0); }
    virtual void DrawBackground(CDC* dc, const RECT& inner);
    void PreSubclassWindow() override;

    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnTimer(UINT_PTR id);
    void OnMouseMove(UINT keys, CPoint point);
    void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    void SetUp();
    void Repaint();
    BOOL Vertical() const { return (style & kVertical) != 0; }
    BOOL Reversed() const { return (style & kReverse) != 0; }
    RECT InnerRect() const;
    int BarLength(const RECT& inner) const;
    // The part of the bar between a and b along it, from the end the bar grows from.
    RECT BarRect(const RECT& inner, int a, int b) const;
    // (value - lower) * length / range, truncated; 0 for an empty range.
    int Scaled(int value, int length) const;
    double Fraction() const;
    int Percentage() const;
    int SegmentBegin(int length) const;
    void LoadBarImage();
    void LoadGrowImage();
    void LoadBkImage();
    void DrawGradient(CDC* dc, const RECT& inner);
    RECT SlidingImageRect(const RECT& inner, double fraction) const;
    void DrawSlidingImage(CDC* dc, const RECT& inner);
    void DrawGrowingImage(CDC* dc, const RECT& inner);
    void DrawText(CDC* dc, const RECT& inner);
    void DrawTextClipped(CDC* dc, const RECT& inner, int a, int b, const CString& text);
    void InvalidateParentUnder();

    CODBkSnapshot snapshot;
    CODProgressValues values;
    struct Flags {
        BOOL colours[CODProgressValues::kColorCount] = {};
        BOOL bkMode = FALSE, prgMode = FALSE, borderColor = FALSE, borderWidth = FALSE;
    } flags;
    LOGFONTA font;
    DWORD style = kNumberMask;
    DWORD tooltipStyle = kShowPosition;
    int textAngle = 0;
    CRgn clipRegion;
    CString tooltipCaption;
    CString caption;
    int position = 0, lower = 0, upper = 100, step = 1;
    int gradientShift = 0;
    int segmentStart = 0, segmentLength = 40;
    CODImage bkImage, barImage, growImage;
    CODTooltip tooltip;
    BOOL hover = FALSE;
    BOOL creating = FALSE;
};
