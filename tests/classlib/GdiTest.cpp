// GDI wrappers: each object and DC is gone after its wrapper, borrowed handles are left
// alone, and the rectangle arithmetic.
#include "ClassLib.h"

#include <gtest/gtest.h>

namespace {

// Under Wine GetGuiResources reports 0, so a handle is checked for life by its object type.
bool Alive(HGDIOBJ h) { return ::GetObjectType(h) != 0; }

TEST(GdiObjects, WrappersDeleteTheirHandles)
{
    HGDIOBJ pen, brush, font, bitmap, region, dc;
    {
        CPen p(PS_SOLID, 2, RGB(1, 2, 3));
        CBrush b(RGB(4, 5, 6));
        CFont f;
        ASSERT_TRUE(f.CreatePointFont(90, "宋体"));
        CBitmap bm;
        ASSERT_TRUE(bm.CreateBitmap(8, 8, 1, 16, nullptr));
        CRgn r;
        ASSERT_TRUE(r.CreateRectRgn(0, 0, 5, 5));
        // The last wrapper declared is the first destroyed, so the DC lets go of the four objects
        // before their own wrappers delete them.
        CDC memory;
        ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
        // Selected and not deselected by the caller: the DC puts its own objects back.
        memory.SelectObject(&bm);
        memory.SelectObject(&p);
        memory.SelectObject(&b);
        memory.SelectObject(&f);
        // The values are copied while the wrappers live; after the inner block there is nothing
        // left to ask.
        pen = p.m_hObject, brush = b.m_hObject, font = f.m_hObject, bitmap = bm.m_hObject;
        region = r.m_hObject, dc = memory.m_hDC;
        for (HGDIOBJ h : {pen, brush, font, bitmap, region, dc}) EXPECT_TRUE(Alive(h));
    }
    for (HGDIOBJ h : {pen, brush, font, bitmap, region, dc}) EXPECT_FALSE(Alive(h)) << h;
}

TEST(GdiObjects, BorrowedAndStockHandlesSurviveTheirWrappers)
{
    HBITMAP owned = ::CreateBitmap(4, 4, 1, 1, nullptr);
    CBitmap* borrowed = CBitmap::FromHandle(owned);
    // Asking twice for the same handle gives the same wrapper, so the pointers can be compared.
    EXPECT_EQ(borrowed, CBitmap::FromHandle(owned));
    EXPECT_EQ(CSize(4, 4), borrowed->GetSize());
    {
        CGdiObject stock;
        // A stock object belongs to the system, so the wrapper's end must leave it usable.
        ASSERT_TRUE(stock.CreateStockObject(WHITE_BRUSH));
    }
    EXPECT_TRUE(Alive(::GetStockObject(WHITE_BRUSH)));
    CBitmap detached;
    detached.Attach(owned);
    // Attach made the wrapper the owner, and Detach gives that up. The bitmap is therefore still
    // alive and the test has to delete it itself.
    EXPECT_EQ(owned, detached.Detach());
    EXPECT_TRUE(Alive(owned));
    ::DeleteObject(owned);
}

TEST(GdiObjects, RegionsCombine)
{
    CRgn a, b, both;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 20, 20);
    // CombineRgn writes into an existing region, so the target is created first, empty.
    both.CreateRectRgn(0, 0, 0, 0);
    // Two overlapping squares joined do not form a rectangle, hence COMPLEXREGION. The point (15,
    // 2) lies inside the bounding box but in neither square.
    EXPECT_EQ(COMPLEXREGION, both.CombineRgn(&a, &b, RGN_OR));
    CRect box;
    both.GetRgnBox(&box);
    EXPECT_EQ(CRect(0, 0, 20, 20), box);
    EXPECT_TRUE(both.PtInRegion(15, 15));
    EXPECT_FALSE(both.PtInRegion(15, 2));
}

TEST(Geometry, RectangleArithmetic)
{
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(100, r.Width());
    EXPECT_EQ(50, r.Height());
    EXPECT_EQ(CPoint(60, 45), r.CenterPoint());
    r.OffsetRect(-10, -20);
    EXPECT_EQ(CRect(0, 0, 100, 50), r);
    // Each side moves inwards by its own amount: left 0+1, top 0+2, right 100-3, bottom 50-4.
    r.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(CRect(1, 2, 97, 46), r);
    CRect inter;
    EXPECT_FALSE(inter.IntersectRect(CRect(0, 0, 5, 5), CRect(6, 6, 9, 9)));
    EXPECT_TRUE(inter.IsRectEmpty());
    // The coordinates are packed as 16-bit words, so -3 travels as 0xFFFD and must be widened with
    // its sign; otherwise it would come out as 65533.
    EXPECT_EQ(CPoint(-3, 7), CPoint(MAKELPARAM(-3, 7)));
    EXPECT_EQ(CSize(3, 4), CPoint(5, 6) - CPoint(2, 2));
}

}  // namespace
