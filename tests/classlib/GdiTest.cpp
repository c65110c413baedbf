// GDI wrappers: each object and DC is gone after its wrapper, borrowed handles are left
// alone, and the rectangle arithmetic.
#include "ClassLib.h"

#include <gtest/gtest.h>

#include <memory>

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
        CDC memory;
        ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
        // Selected and not deselected by the caller: the DC puts its own objects back.
        memory.SelectObject(&bm);
        memory.SelectObject(&p);
        memory.SelectObject(&b);
        memory.SelectObject(&f);
        pen = p.m_hObject, brush = b.m_hObject, font = f.m_hObject, bitmap = bm.m_hObject;
        region = r.m_hObject, dc = memory.m_hDC;
        for (HGDIOBJ h : {pen, brush, font, bitmap, region, dc}) EXPECT_TRUE(Alive(h));
    }
    for (HGDIOBJ h : {pen, brush, font, bitmap, region, dc}) EXPECT_FALSE(Alive(h)) << h;
}

// A wrapper that goes while its object is still selected through a CDC: the DC keeps drawing
// with it and deletes it once it lets go, never while it holds it (Windows refuses that, and
// tools/wine-run --check-gdi fails the program when it happens).
struct SelectedKind {
    const char* name;
    DWORD type;
    std::unique_ptr<CGdiObject> (*make)();
};
const SelectedKind kSelectedKinds[] = {
    {"bitmap", OBJ_BITMAP,
     [] {
         auto b = std::make_unique<CBitmap>();
         b->CreateBitmap(8, 8, 1, 32, nullptr);
         return std::unique_ptr<CGdiObject>(std::move(b));
     }},
    {"pen", OBJ_PEN, [] { return std::unique_ptr<CGdiObject>(std::make_unique<CPen>(PS_SOLID, 1, RGB(1, 2, 3))); }},
    {"brush", OBJ_BRUSH, [] { return std::unique_ptr<CGdiObject>(std::make_unique<CBrush>(RGB(4, 5, 6))); }},
    {"font", OBJ_FONT,
     [] {
         auto f = std::make_unique<CFont>();
         f->CreatePointFont(90, "宋体");
         return std::unique_ptr<CGdiObject>(std::move(f));
     }},
};

TEST(GdiObjects, AnObjectWhoseWrapperGoesWhileSelectedIsDeletedWhenTheDCLetsGo)
{
    for (const SelectedKind& kind : kSelectedKinds) {
        SCOPED_TRACE(kind.name);
        // The DC goes: it puts its own object back, then deletes the one left to it.
        HGDIOBJ object;
        {
            CDC memory;
            ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
            {
                std::unique_ptr<CGdiObject> wrapper = kind.make();
                ASSERT_NE(nullptr, memory.SelectObject(wrapper.get()));
                object = wrapper->m_hObject;
            }
            EXPECT_EQ(object, ::GetCurrentObject(memory, kind.type));
            EXPECT_TRUE(Alive(object));
        }
        EXPECT_FALSE(Alive(object));
        // The DC selects another of the kind over it: deleted then, while the DC lives on.
        CDC memory;
        ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
        std::unique_ptr<CGdiObject> next = kind.make();
        {
            std::unique_ptr<CGdiObject> wrapper = kind.make();
            memory.SelectObject(wrapper.get());
            object = wrapper->m_hObject;
        }
        EXPECT_TRUE(Alive(object));
        memory.SelectObject(next.get());
        EXPECT_FALSE(Alive(object));
        // One that no DC holds goes at once.
        std::unique_ptr<CGdiObject> unselected = kind.make();
        object = unselected->m_hObject;
        unselected.reset();
        EXPECT_FALSE(Alive(object));
    }
}

TEST(GdiObjects, ABitmapWhoseWrapperWentIsDrawnIntoUntilTheDCGoes)
{
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    {
        CBitmap canvas;
        ASSERT_TRUE(canvas.CreateBitmap(4, 4, 1, 32, nullptr));
        memory.SelectObject(&canvas);
    }
    memory.FillSolidRect(0, 0, 4, 4, RGB(10, 20, 30));
    EXPECT_EQ(RGB(10, 20, 30), memory.GetPixel(2, 2));
}

TEST(GdiObjects, APenInTwoDCsIsDeletedWhenTheLastLetsGo)
{
    HGDIOBJ pen;
    auto first = std::make_unique<CDC>();
    CDC second;
    ASSERT_TRUE(first->CreateCompatibleDC(nullptr));
    ASSERT_TRUE(second.CreateCompatibleDC(nullptr));
    {
        CPen wrapper(PS_SOLID, 1, RGB(7, 8, 9));
        first->SelectObject(&wrapper);
        second.SelectObject(&wrapper);
        pen = wrapper.m_hObject;
    }
    first.reset();
    EXPECT_TRUE(Alive(pen));
    EXPECT_EQ(pen, ::GetCurrentObject(second, OBJ_PEN));
    second.DeleteDC();
    EXPECT_FALSE(Alive(pen));
}

TEST(GdiObjects, BorrowedAndStockHandlesSurviveTheirWrappers)
{
    HBITMAP owned = ::CreateBitmap(4, 4, 1, 1, nullptr);
    CBitmap* borrowed = CBitmap::FromHandle(owned);
    EXPECT_EQ(borrowed, CBitmap::FromHandle(owned));
    EXPECT_EQ(CSize(4, 4), borrowed->GetSize());
    {
        CGdiObject stock;
        ASSERT_TRUE(stock.CreateStockObject(WHITE_BRUSH));
    }
    EXPECT_TRUE(Alive(::GetStockObject(WHITE_BRUSH)));
    CBitmap detached;
    detached.Attach(owned);
    EXPECT_EQ(owned, detached.Detach());
    EXPECT_TRUE(Alive(owned));
    ::DeleteObject(owned);
}

TEST(GdiObjects, RegionsCombine)
{
    CRgn a, b, both;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 20, 20);
    both.CreateRectRgn(0, 0, 0, 0);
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
    r.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(CRect(1, 2, 97, 46), r);
    CRect inter;
    EXPECT_FALSE(inter.IntersectRect(CRect(0, 0, 5, 5), CRect(6, 6, 9, 9)));
    EXPECT_TRUE(inter.IsRectEmpty());
    EXPECT_EQ(CPoint(-3, 7), CPoint(MAKELPARAM(-3, 7)));
    EXPECT_EQ(CSize(3, 4), CPoint(5, 6) - CPoint(2, 2));
}

}  // namespace
