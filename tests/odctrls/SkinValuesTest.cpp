// Skin value formats, image specifications drawn from the stand-in skin, and the small
// shared services: splitting, hex parsing, type names, the resource instance, DDX.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "CDataExchange.h"
#include "CODEdit.h"
#include "CODImage.h"
#include "CWnd.h"
#include "ModuleState.h"
#include "ODCtrlLib.h"
#include "ODSkin.h"
#include "PixelCanvas.h"
#include "SkinTestSupport.h"

namespace {

// A skin of value cases beside a copy of the resource library.
class SkinValuesTest : public ::testing::Test {
protected:
    // Writes an INI with one key for each format case and starts the library in DLL mode on it. A
    // failed assertion here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(CopyStandIn("ODCtrlRes.dll", folder));
        const std::string skin = folder / "values.ini";
        ASSERT_TRUE(WriteFileText(skin, "[T]\r\n"
                                        "rgb=#255#128#0\r\nwrap=#300#0#0\r\nred=#255\r\nnumber=16711680\r\n"
                                        "empty=\r\nminus=-1\r\nspaced=  42px\r\nword=abc\r\n"
                                        "point=(10,20)\r\nhalf=(10\r\ntext=hello\r\n"));
        ASSERT_TRUE(ODInitCtrlLib(skin.c_str(), 1));
    }
    // The library ends before its folder goes, so that no file of it is still in use.
    MessageBoxRecorder boxes;
    TempFolder folder;
    LibraryGuard library;
};

// The same text read as a colour and as an integer gives the same bits. Red is the low byte:
// #255#128#0 is 255 + 128 * 256 = 0x80FF. A part above 255 keeps only its low byte, 300 becoming
// 44, and parts left out are 0.
TEST_F(SkinValuesTest, ColoursAndIntegersShareOneFormat)
{
    const struct {
        const char* key;
        int expected;
    } cases[] = {
        {"rgb", 0x000080FF},    {"wrap", 0x0000002C}, {"red", 0x000000FF},
        {"number", 0x00FF0000}, {"empty", 77},        {"missing", 77},
        {"minus", -1},          {"spaced", 42},       {"word", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ODGetSkinColor("T", c.key, 77), COLORREF(c.expected)) << c.key;
        // The section is asked for in lower case here, since section names ignore case.
        EXPECT_EQ(ODGetSkinInt("t", c.key, 77), c.expected) << c.key;
    }
}

TEST_F(SkinValuesTest, PointsAndStrings)
{
    // A point cut off after its first number still counts as found and sets y to 0. An empty or
    // missing one leaves both coordinates as they were.
    const struct {
        const char* key;
        BOOL found;
        LONG x, y;
    } cases[] = {{"point", TRUE, 10, 20}, {"half", TRUE, 10, 0}, {"empty", FALSE, 5, 6}, {"missing", FALSE, 5, 6}};
    for (const auto& c : cases) {
        POINT p = {5, 6};
        EXPECT_EQ(ODGetSkinPoint("T", c.key, &p), c.found) << c.key;
        EXPECT_EQ(p.x, c.x) << c.key;
        EXPECT_EQ(p.y, c.y) << c.key;
    }
    char buffer[4] = "old";
    // The buffer serves as default and destination at once, which must leave its text intact. The
    // result is the length without the terminator.
    EXPECT_EQ(ODGetSkinString("T", "missing", buffer, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "old");
    ODGetSkinString("T", "text", "", buffer, sizeof buffer);
    // Four bytes hold three characters and the terminator, so "hello" is cut.
    EXPECT_STREQ(buffer, "hel");
}

TEST_F(SkinValuesTest, AnImageSpecificationGivesKeyedCells)
{
    CODImage image;
    // The fields start with the source and the picture's id. The third is the key colour, 16711935
    // = 0xFF00FF, which is magenta. Three states across a picture 48 pixels wide give cells of 16.
    ODLoadSkinImage("0,115,16711935,3,3", &image);
    ASSERT_EQ(image.GetKind(), 1);
    EXPECT_EQ(image.GetSize(), CSize(16, 16));
    EXPECT_EQ(image.GetStateCount(), 3);

    PixelCanvas canvas(40, 20);
    // Exactly one cell in size, so the picture is not scaled and canvas pixel (6, 4) is cell pixel
    // (2, 2).
    const RECT at = {4, 2, 20, 18};
    image.Draw(canvas.Dc(), &at, 1);
    // The magenta ring of the cell is keyed out; inside, the hover fill and the white cross.
    EXPECT_EQ(canvas.At(4, 2), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(19, 17), RGB(255, 255, 255));
    EXPECT_TRUE(PixelCanvas::Near(canvas.At(6, 4), RGB(232, 96, 80)));
    EXPECT_TRUE(PixelCanvas::Near(canvas.At(8, 6), RGB(255, 255, 255)));
    // One column past the rectangle's right edge and still the canvas's white, so drawing stays
    // inside the cell.
    EXPECT_EQ(canvas.At(21, 4), RGB(255, 255, 255));

    // A state beyond the image's draws state 0.
    image.Draw(canvas.Dc(), &at, 7);
    EXPECT_TRUE(PixelCanvas::Near(canvas.At(6, 4), RGB(200, 64, 48)));
}

TEST_F(SkinValuesTest, SpecificationsThatNameNothingChangeNothing)
{
    CODImage image;
    ODLoadSkinImage("0,115,16711935,3,3", &image);
    // An empty text, a source without an id, a source that loads nothing and an unknown id all
    // leave the earlier picture in place.
    for (const char* spec : {"", "0", "2,115", "0,999"}) {
        ODLoadSkinImage(spec, &image);
        EXPECT_EQ(image.GetKind(), 1) << spec;
        EXPECT_EQ(image.GetStateCount(), 3) << spec;
    }
    // A file that cannot be loaded behaves differently: the earlier picture is dropped and the
    // image ends up empty.
    ODLoadSkinImage("1,no such file.gif", &image);
    EXPECT_TRUE(image.IsEmpty());
}

TEST_F(SkinValuesTest, ImagesFallBackToPlainBitmaps)
{
    HBITMAP tile = ODGetSkinBitmap(200, "KOImage");
    ASSERT_NE(tile, nullptr);
    DeleteObject(tile);
    // Asked for under another type name, the picture is still found, while a null type gives
    // nothing.
    HBITMAP drop = ODGetSkinBitmap(121, "GIF");
    EXPECT_NE(drop, nullptr);
    DeleteObject(drop);
    EXPECT_EQ(ODGetSkinBitmap(121, nullptr), nullptr);
    HCURSOR cursor = ODGetSkinCursor(300);
    EXPECT_NE(cursor, nullptr);
    void* dialog = ODGetSkinDialog(401);
    EXPECT_NE(dialog, nullptr);
    free(dialog);
}

// The rectangle is 38 pixels wide, which is not a multiple of 16, so the last copy overruns it by
// 10 pixels and is not cut off.
TEST_F(SkinValuesTest, TiledBitmapsCoverTheRectangleInWholeCopies)
{
    HBITMAP tile = ODGetSkinBitmap(200, "KOImage");  // 16 x 16 checks of 4 pixels, light first
    ASSERT_NE(tile, nullptr);
    PixelCanvas canvas(60, 60);
    const RECT rect = {2, 2, 40, 40};
    ODDrawBitmap(canvas.Dc(), &rect, tile, 3);
    // Copies start at 2, 18 and 34; the last reaches past the right and bottom edges.
    for (int origin : {2, 18, 34}) {
        EXPECT_TRUE(PixelCanvas::Near(canvas.At(origin, origin), RGB(248, 248, 248))) << origin;
        EXPECT_TRUE(PixelCanvas::Near(canvas.At(origin + 4, origin), RGB(0, 128, 248))) << origin;
    }
    // Outside the rectangle but inside the third copy: 45 - 34 = 11 falls in its third check,
    // which is light again.
    EXPECT_TRUE(PixelCanvas::Near(canvas.At(45, 45), RGB(248, 248, 248)));
    DeleteObject(tile);
}

// The result is the number of fields in the text, even when fewer destinations are given; an empty
// field between two separators counts.
TEST(ODSplitString, CountsEveryFieldAndCopiesWhatFits)
{
    char a[8] = "-", b[8] = "-", c[3] = "-";
    ODSplitField two[] = {{a, 8}, {b, 8}};
    EXPECT_EQ(ODSplitString(',', "a,b,,c", 2, two), 4);
    EXPECT_STREQ(a, "a");
    EXPECT_STREQ(b, "b");

    // Puts the marker back, so that the next call can show that a destination without a field is
    // not touched.
    strcpy(b, "-");
    ODSplitField three[] = {{a, 8}, {b, 8}, {c, 3}};
    EXPECT_EQ(ODSplitString(',', "abc", 3, three), 1);
    EXPECT_STREQ(a, "abc");
    EXPECT_STREQ(b, "-");

    // A field longer than its buffer is cut to the buffer.
    EXPECT_EQ(ODSplitString(',', "x,y,long", 3, three), 3);
    EXPECT_STREQ(c, "lo");
    // With no destinations the answer is 0 and not the two fields in the text, and the earlier
    // contents stay.
    EXPECT_EQ(ODSplitString(',', "x,y", 0, three), 0);
    EXPECT_STREQ(a, "x");
}

TEST(ODSkinServices, HexTypeNamesAndResourceInstance)
{
    // Writable arrays and not literals, because ODParseHex turns its argument to upper case in
    // place, the x of the prefix included.
    char lower[] = "1f", prefixed[] = "0x1F", empty[] = "";
    EXPECT_EQ(ODParseHex(lower), 31u);
    EXPECT_STREQ(lower, "1F");
    EXPECT_EQ(ODParseHex(prefixed), 31u);
    EXPECT_STREQ(prefixed, "0X1F");
    EXPECT_EQ(ODParseHex(empty), 0u);

    EXPECT_STREQ(ODGetImageResType(0), "ODRES_BITMAP");
    EXPECT_STREQ(ODGetImageResType(2), "ODRES_JPEG");
    EXPECT_STREQ(ODGetImageResType(3), "ODRES_PNG");
    EXPECT_EQ(ODGetImageResType(4), nullptr);

    // Until an instance is set, the program's own handle is returned. Setting one returns the
    // handle that was in effect before.
    EXPECT_EQ(ODGetResourceInstance(), AfxGetInstanceHandle());
    EXPECT_EQ(ODGetResourceInstance(), AfxGetInstanceHandle());
    const HINSTANCE other = reinterpret_cast<HINSTANCE>(0x1234);
    EXPECT_EQ(ODSetResourceInstance(other), AfxGetInstanceHandle());
    EXPECT_EQ(ODGetResourceInstance(), other);
    // Takes the made-up handle out again, so that no later test loads resources through it.
    ODSetResourceInstance(nullptr);
}

// A window with one placeholder edit, item 7, as a dialog's data exchange sees it.
struct PlaceholderParent {
    // For a child window the menu argument carries the control's id, here 7, by which the exchange
    // finds it.
    PlaceholderParent()
    {
        dialog.CreateEx(0, nullptr, nullptr, WS_POPUP, 0, 0, 100, 100, nullptr, nullptr);
        item =
            CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, dialog.m_hWnd, HMENU(UINT_PTR(7)), nullptr, nullptr);
    }
    // Destroying the dialog also destroys its children, so the item needs no clean-up of its own.
    ~PlaceholderParent() { dialog.DestroyWindow(); }
    CWnd dialog;
    HWND item;
    // FALSE is the direction from data to controls, the pass in which controls are bound. Declared
    // after the dialog, whose address it takes.
    CDataExchange exchange{&dialog, FALSE};
};

// A plain CWnd is not one of the library's controls, so it stays unbound and the placeholder
// survives. A null control is accepted and ignored.
TEST(DDX_ODControl, LeavesOtherControlsAndBoundWindowsAlone)
{
    PlaceholderParent parent;
    ASSERT_NE(parent.item, nullptr);
    CWnd plain;
    DDX_ODControl(&parent.exchange, 7, &plain);
    EXPECT_EQ(plain.GetSafeHwnd(), nullptr);
    DDX_ODControl(&parent.exchange, 7, nullptr);
    EXPECT_TRUE(IsWindow(parent.item));
}

// An edit of a class derived from the library's edit (a key field, say) is the library's too.
class DerivedEdit : public CODEdit {
    DECLARE_DYNAMIC(DerivedEdit)
};
// The run-time class record names CODEdit as the base, which lets a check by base class recognise
// the derived edit.
IMPLEMENT_DYNAMIC(DerivedEdit, CODEdit)

TEST(DDX_ODControl, ReplacesThePlaceholderOfADerivedEdit)
{
    PlaceholderParent parent;
    ASSERT_NE(parent.item, nullptr);
    DerivedEdit edit;
    // The placeholder is not subclassed but destroyed, and a new window of the library's own class
    // takes over its id. Code that kept the old handle would hold a dead window.
    DDX_ODControl(&parent.exchange, 7, &edit);
    ASSERT_NE(edit.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(IsWindow(parent.item));
    EXPECT_EQ(::GetDlgItem(parent.dialog.m_hWnd, 7), edit.GetSafeHwnd());
    char name[16] = "";
    GetClassNameA(edit.GetSafeHwnd(), name, sizeof name);
    EXPECT_STREQ(name, "ODEDIT");
}

}  // namespace
