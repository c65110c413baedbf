// CFloatTextStatic: short texts shown as floating labels over the parent window, each on a
// dark rounded plate that rises and fades out (CFloatTextItem); up to ten float at once and
// ten more wait in a queue. The static moves the labels on its timer and invalidates the
// parent, whose painting draws them through DrawLabels. Rests on the class library's CStatic
// and GDI paths and alpha blending. Thread: the user-interface thread.
#pragma once
#include <windows.h>

#include <optional>

#include "ClassLib.h"
#include "GdiHandles.h"

// One floating label.
class CFloatTextItem {
public:
    CFloatTextItem();
    ~CFloatTextItem();
    CFloatTextItem(const CFloatTextItem&) = delete;
    CFloatTextItem& operator=(const CFloatTextItem&) = delete;

    // Heights are percent of the parent's client height (0: 20 and 70), centre in the
    // parent's client coordinates (0: its middle), duration in ms (0: 3000).
    BOOL Start(LPCSTR text, CWnd* parent, int endHeight, int startHeight, int centre, int duration, HFONT font,
               COLORREF textColor, COLORREF plateColor);
    // FALSE once the flight has ended (the item is idle again).
    BOOL Step();
    void Draw(HDC dc);
    BOOL CanStartNext() const;

    // The label's constant alpha at the current step: 128 down to 0.
    int Alpha() const;

    CString m_text;
    BOOL m_idle = TRUE;
    CRect m_repaint;
    CRect m_current, m_previous, m_start;
    CWnd* m_parent = nullptr;
    int m_endHeight = 0, m_startHeight = 0, m_centre = 0, m_duration = 0;
    GdiObject<HFONT> m_font;
    double m_risePerStep = 0, m_alphaLossPerStep = 0;
    int m_steps = 0, m_counter = 0;
    std::optional<CompatibleDC> m_memDC;
    std::optional<SelectedObject> m_fontIn, m_bitmapIn;  // in m_memDC, ended before it
    COLORREF m_textColor = RGB(255, 255, 0), m_plateColor = RGB(0, 0, 0);
    GdiObject<HBITMAP> m_bitmap;
    BLENDFUNCTION m_blend = {AC_SRC_OVER, 0, 128, 0};
    GdiObject<HPEN> m_pen;
    GdiObject<HBRUSH> m_brush;

private:
    // Ends the DC before the objects it held.
    void FreeDrawing();
};

class CFloatTextStatic : public CStatic {
    DECLARE_DYNAMIC(CFloatTextStatic)
public:
    static constexpr int kItems = 10;
    static constexpr int kQueueSlots = 10;
    static constexpr int kTextSize = 256;  // a slot's bytes, with the NUL
    static constexpr UINT_PTR kTimerId = 13528;
    static constexpr UINT kTimerMs = 100;

    CFloatTextStatic();
    ~CFloatTextStatic() override;

    // Queues a text (cut to 255 bytes at a whole character); FALSE for an empty text or a full
    // queue.
    BOOL FloatTextAddText(LPCSTR text);
    BOOL AddTextId(UINT id);
    void SetMotion(int startHeight, int endHeight, int centre);
    void SetDuration(int milliseconds) { m_duration = milliseconds; }
    void SetPlateColor(COLORREF color) { m_plateColor = color; }
    void SetLabelFont(HFONT font);
    BOOL IsFloating() const;
    // Draws every floating label into the parent's device context; nothing for NULL.
    void DrawLabels(HDC dc);

    CFloatTextItem m_items[kItems];
    int m_nextItem = 0;
    char m_queue[kQueueSlots][kTextSize] = {};
    int m_queueWrite = 0, m_queueRead = 0;
    int m_startHeight = 0, m_endHeight = 0;
    int m_centre = 0;
    int m_duration = 0;
    COLORREF m_textColor = COLORREF(-1), m_plateColor = COLORREF(-1);
    GdiObject<HFONT> m_font;

protected:
    void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    void ServeQueue();
    BOOL StartNext(LPCSTR text);
    void EnsureFont();
};
