// CHyperLinkStatic: a static text that draws its window text itself, with web links
// underlined in the link colour, a hand cursor over them and opening on a click (through
// OpenWebAddress). The mark-up is read by LinkText.h; rests on the class library's CStatic.
#pragma once
#include <cstdint>
#include <vector>

#include "ClassLib.h"

#pragma pack(push, 1)
// One recorded link: its rectangle in client coordinates and its address.
struct HyperLinkRecord {
    int32_t left, top, right, bottom;
    char address[256];
};
#pragma pack(pop)
static_assert(sizeof(HyperLinkRecord) == 272, "link record size");

class CHyperLinkStatic : public CStatic {
    DECLARE_DYNAMIC(CHyperLinkStatic)
public:
    CHyperLinkStatic() = default;
    ~CHyperLinkStatic() override;

    COLORREF m_textColour = RGB(0, 0, 0);
    COLORREF m_linkColour = RGB(0, 0, 255);

    int LinkCount() const { return int(m_links.size()); }
    const HyperLinkRecord* Link(int index) const
    {
        return index >= 0 && index < LinkCount() ? &m_links[size_t(index)] : nullptr;
    }

protected:
    void PreSubclassWindow() override;
    void OnPaint();
    LRESULT OnNcHitTest(CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnCaptureChanged(CWnd* wnd);
    void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void EnsureHandCursor();
    void RecordLink(int index, const RECT& r, const std::string& address);
    void EndHover();

    bool m_collect = true;
    std::vector<HyperLinkRecord> m_links;
    HCURSOR m_handCursor = nullptr;
    HCURSOR m_previousCursor = nullptr;
    bool m_hovering = false;
    int m_hoverLink = -1;
};
