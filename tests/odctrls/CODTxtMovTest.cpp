// The moving text: plain rows, the mark-up and plain links as tables with a round trip, hot
// and visited colours read back, the marquee on a window's timer and on a joined worker,
// DC-less invalidation, the caption mode's WM_NCPAINT and lists that do not grow.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "CODTxtMov.h"
#include "ODCtrlLib.h"
#include "PixelCanvas.h"
#include "SkinTestSupport.h"
#include "TextHost.h"

namespace {

// One cell cut down to its text and link. Positions, colours, fonts and state are left out, so the
// tests that care about those read CODTxtMovCell directly.
struct Cell {
    std::string text, href;
    bool operator==(const Cell& o) const { return text == o.text && href == o.href; }
};
using Rows = std::vector<std::vector<Cell>>;

// Copies the engine's rows through its public getters into strings the test owns. A row without
// cells still adds an empty inner vector, which is what the expected value {{}} in the mark-up
// table stands for.
Rows CellsOf(const CODTxtMov& t)
{
    Rows rows;
    for (int r = 0; r < t.GetRowCount(); ++r) {
        rows.emplace_back();
        for (int c = 0; c < t.GetCellCount(r); ++c) {
            CODTxtMovCell cell;
            t.GetCell(r, c, &cell);
            rows.back().push_back(Cell{std::string(cell.text), std::string(cell.href)});
        }
    }
    return rows;
}

std::string Printable(const Rows& rows)
{
    std::string s;
    for (const auto& row : rows) {
        s += "[";
        for (const Cell& c : row) s += "(" + c.text + (c.href.empty() ? "" : " -> " + c.href) + ")";
        s += "]";
    }
    return s;
}

TEST(CODTxtMov, PlainTextRows)
{
    // A blank line between others becomes a cell holding one space, while a trailing line break
    // adds a row whose cell is empty. Empty text still makes one row.
    struct Case {
        const char* text;
        Rows expected;
    } cases[] = {
        {"a\n\nb", {{{"a", ""}}, {{" ", ""}}, {{"b", ""}}}},
        {"a\n", {{{"a", ""}}, {{"", ""}}}},
        {"", {{{"", ""}}}},
        {"www.a.b", {{{"www.a.b", ""}}}},  // plain text makes no links
    };
    for (const Case& c : cases) {
        CODTxtMov t;
        t.SetText(c.text);
        EXPECT_EQ(Printable(CellsOf(t)), Printable(c.expected)) << c.text;
    }
    // The spacing shows up as the Pos of the second row and the alignment is taken over by the
    // row. Two rows make index 2 the first invalid one, and GetRowInfo reports that by returning
    // FALSE.
    CODTxtMov t;
    t.SetRowSpacing(4);
    t.SetAlign(2);
    t.SetText("x\ny");
    CODTxtMovRowInfo info;
    ASSERT_TRUE(t.GetRowInfo(1, &info));
    EXPECT_EQ(info.Pos, 4);
    EXPECT_EQ(info.Align, 2);
    EXPECT_FALSE(t.GetRowInfo(2, &info));
    CString plain;
    t.GetPlainText(plain);
    EXPECT_EQ(std::string(plain), "x\ny");
}

TEST(CODTxtMov, PlainLinesAndTheirLinks)
{
    // Text without any row tags goes through the plain line parser. Links are found in any letter
    // case, end before a comma, a bracket or a non-ASCII byte, and use their own text as href. A
    // link that ends its line in an ASCII row is followed by a one-space cell. CR LF, LF CR, a
    // lone CR and a written-out backslash with n each count as one break, and unlike SetText a
    // final break adds no row.
    struct Case {
        const char* text;
        Rows expected;
    } cases[] = {
        {"see www.a.com, more words", {{{"see ", ""}, {"www.a.com", "www.a.com"}, {", more words", ""}}}},
        {"go HTTP://x.org", {{{"go ", ""}, {"HTTP://x.org", "HTTP://x.org"}, {" ", ""}}}},
        {"(http://a.b) x", {{{"(", ""}, {"http://a.b", "http://a.b"}, {") x", ""}}}},
        {"a\r\nb\n\rc\\nd\re\n", {{{"a", ""}}, {{"b", ""}}, {{"c", ""}}, {{"d", ""}}, {{"e", ""}}}},
        {"x\n\ny", {{{"x", ""}}, {{" ", ""}}, {{"y", ""}}}},
        {"www.", {{{"www.", ""}}}},  // fewer than five characters left: no link
        {"\xD6\xD0www.ab\xCE\xC4", {{{"\xD6\xD0", ""}, {"www.ab", "www.ab"}, {"\xCE\xC4", ""}}}},
        {"\x81\\n", {{{"\x81\\n", ""}}}},  // a trail byte of 0x5C before "n" is no line break
    };
    for (const Case& c : cases) {
        CODTxtMov t;
        t.SetMarkup(c.text);
        EXPECT_EQ(Printable(CellsOf(t)), Printable(c.expected)) << c.text;
    }
    // Null mark-up leaves no rows at all, whereas SetText with an empty string leaves one.
    CODTxtMov none;
    none.SetMarkup(nullptr);
    EXPECT_EQ(none.GetRowCount(), 0);
}

TEST(CODTxtMov, MarkupRowsAndCells)
{
    // Once one complete row is found, text outside rows and between cells is dropped. Without a
    // complete row the whole string, tags included, is shown as plain text. An unquoted value ends
    // at the next blank, so "extra" does not become part of the href.
    struct Case {
        const char* markup;
        Rows expected;
    } cases[] = {
        {"<TR Align = CENTER><TD href = www.a.com extra>x</TD></TR>", {{{"x", "www.a.com"}}}},
        {"junk<TR><TD>a</TD>between<TD Pos = 2>b</TD></TR>junk<TR><TD>c</TD></TR>",
         {{{"a", ""}, {"b", ""}}, {{"c", ""}}}},
        {"<TR</TR>", {{{"<TR</TR>", ""}}}},               // no ">": plain text
        {"<TR><TD>a</TD></TR><TR><TD>b", {{{"a", ""}}}},  // the rest after a row is ignored
        {"<TR><TD>a</TD><TD>cut</TR>", {{{"a", ""}}}},    // a cell without its end
        {"<TR><TD x</TD></TR>", {{}}},                    // a cell without ">" is skipped
        {"<TR>", {{{"<TR>", ""}}}},                       // cut off: plain
        {"<TR><TD href=>y</TD></TR>", {{{"y", ""}}}},     // an empty value
    };
    for (const Case& c : cases) {
        CODTxtMov t;
        t.SetMarkup(c.markup);
        EXPECT_EQ(Printable(CellsOf(t)), Printable(c.expected)) << c.markup;
    }

    // The order of attributes matters, because the search takes the first place where the name
    // occurs. The first row has Pos ahead of MovingPos and reads 3. The second has only MovingPos
    // = 2.5, so Pos is read from there and cut to 2.
    CODTxtMov t;
    t.SetMarkup("<TR Pos = 3 MaxOffset = 7 MovingPos = -1.5 Align = right>"
                "<TD Pos = 2 TextColor = 255,0,0 FocusColor = 1,2 ToolTip = tip>a</TD></TR>"
                "<TR MovingPos = 2.5><TD>b</TD></TR>");
    CODTxtMovRowInfo info;
    ASSERT_TRUE(t.GetRowInfo(0, &info));
    EXPECT_EQ(info.Pos, 3);
    EXPECT_EQ(info.MaxOffset, 7);
    EXPECT_FLOAT_EQ(info.MovingPos, -1.5f);
    EXPECT_EQ(info.Align, 2);
    CODTxtMovCell cell;
    ASSERT_TRUE(t.GetCell(0, 0, &cell));
    EXPECT_EQ(cell.Pos, 2);
    // A COLORREF keeps red in its lowest byte, so the text 255,0,0 becomes 0x0000FF.
    EXPECT_EQ(cell.TextColor, COLORREF(0x0000FF));
    EXPECT_EQ(cell.FocusColor, COLORREF(-1)) << "two numbers are no colour";
    EXPECT_EQ(cell.VisitedColor, COLORREF(-1));
    EXPECT_EQ(std::string(cell.tooltip), "tip");
    EXPECT_EQ(cell.state, kTxtMovPlain);
    ASSERT_TRUE(t.GetRowInfo(1, &info));
    EXPECT_EQ(info.Pos, 2) << "\"Pos\" is first found inside \"MovingPos\"";
}

TEST(CODTxtMov, WrittenMarkupReadsBackTheSame)
{
    CODTxtMov t;
    t.SetMarkup("<TR MaxOffset = 9 Align = CENTER><TD Pos = 4 href = www.a.b ToolTip = t VisitedColor = 1,2,3>"
                "link</TD><TD TextColor = 10,20,30 FocusColor = 40,50,60>plain</TD></TR>");
    // This row guards the attribute search: if the writer left out a Pos of 0, reading back would
    // find "Pos" inside "MovingPos = -2.5" and not return 0.
    t.AddRow(0, 0, -2.5f, 0);  // Pos 0 with a moving speed
    t.AddCell(1, "m", "", "", 0, COLORREF(-1), COLORREF(-1), COLORREF(-1), nullptr);
    CString markup;
    t.GetMarkup(markup);
    CODTxtMov back;
    back.SetMarkup(markup);
    // The loops below index both objects, so a wrong row count must end the test here. The written
    // mark-up is printed to show what was parsed.
    ASSERT_EQ(back.GetRowCount(), 2) << markup.GetString();
    for (int r = 0; r < 2; ++r) {
        CODTxtMovRowInfo a, b;
        t.GetRowInfo(r, &a);
        back.GetRowInfo(r, &b);
        EXPECT_EQ(a.Pos, b.Pos) << r;
        EXPECT_EQ(a.Align, b.Align) << r;
        EXPECT_FLOAT_EQ(a.MovingPos, b.MovingPos) << r;
        // The first row starts with MaxOffset 9, so that value is lost when a text is saved as
        // mark-up and loaded again.
        EXPECT_EQ(b.MaxOffset, 0) << "not written";
        ASSERT_EQ(t.GetCellCount(r), back.GetCellCount(r));
        for (int c = 0; c < t.GetCellCount(r); ++c) {
            CODTxtMovCell x, y;
            t.GetCell(r, c, &x);
            back.GetCell(r, c, &y);
            EXPECT_EQ(std::string(x.text), std::string(y.text));
            EXPECT_EQ(std::string(x.href), std::string(y.href));
            EXPECT_EQ(std::string(x.tooltip), std::string(y.tooltip));
            EXPECT_EQ(x.Pos, y.Pos);
            EXPECT_EQ(x.TextColor, y.TextColor);
            EXPECT_EQ(x.FocusColor, y.FocusColor);
            EXPECT_EQ(x.VisitedColor, y.VisitedColor);
            EXPECT_EQ(x.state, y.state);
        }
    }
}

TEST(CODTxtMov, AttributesAndColours)
{
    // Names match by exact letter case and need an "=" after them. Blanks before the value are
    // skipped, and the value runs to the next blank.
    struct Attribute {
        const char* tag;
        const char* name;
        const char* expected;  // "untouched" when absent
    } attributes[] = {
        {"Pos = 3", "Pos", "3"},         {" MovingPos = 2 Pos = 5", "Pos", "2"},
        {"Pos3", "Pos", "untouched"},    {"A=1", "B", "untouched"},
        {"x =  7 y", "x", "7"},          {"x =", "x", ""},
        {"pos = 1", "Pos", "untouched"},
    };
    for (const Attribute& a : attributes) {
        // The preset value tells a missing attribute, which leaves the string alone, from one with
        // an empty value such as "x =", which clears it.
        CString value("untouched");
        CODTxtMov::GetAttribute(a.tag, a.name, value);
        EXPECT_EQ(std::string(value), a.expected) << a.tag;
    }
    // Exactly three numbers are needed, otherwise the result is -1. Each number keeps only its low
    // byte: 256 becomes 0, 257 becomes 1 and -1 becomes 255.
    struct Colour {
        const char* value;
        COLORREF expected;
    } colours[] = {{"255,0,0", 0x0000FF},
                   {"255,0", COLORREF(-1)},
                   {"1,2,3,4", COLORREF(-1)},
                   {"256,257,-1", RGB(0, 1, 255)},
                   {"", COLORREF(-1)}};
    for (const Colour& c : colours) EXPECT_EQ(CODTxtMov::ParseColor(c.value), c.expected) << c.value;
}

// Pixels of exactly that colour inside the rectangle.
int CountColour(const PixelCanvas& canvas, RECT r, COLORREF colour)
{
    // The right and bottom edges are excluded, as usual for a RECT. Only exact matches count, so a
    // blended edge pixel adds nothing.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += canvas.At(x, y) == colour;
    return n;
}

// The font's lfHeight is -14, and CellsKeepACopyOfTheirFont checks for that number.
LOGFONTA SharpFont() { return SharpTestFont(700); }

TEST(CODTxtMov, HotAndVisitedColoursOfALink)
{
    // All five colours differ, so a pixel found later names the one colour index that drew it. The
    // order in the array is the index order: plain, hot, link, hot link, visited.
    const COLORREF normal = RGB(0, 0, 160), hot = RGB(0, 160, 0), link = RGB(160, 0, 0), hotLink = RGB(160, 0, 160),
                   visited = RGB(0, 160, 160);
    CODTxtMov t;
    const COLORREF set[5] = {normal, hot, link, hotLink, visited};
    for (int i = 0; i < 5; ++i) t.SetColor(set[i], i);
    EXPECT_EQ(t.SetColor(0, 5), COLORREF(-1));
    EXPECT_EQ(t.GetColor(5), COLORREF(-1));
    const LOGFONTA f = SharpFont();
    t.SetFont(&f);
    // Two and four equal letters put the border between the cells at a third of the measured
    // width. The boxes below stay two pixels clear of it, so neither counts pixels of its
    // neighbour.
    t.SetMarkup("<TR><TD>WW</TD><TD href = www.x.y ToolTip = tip>WWWW</TD></TR>");
    PixelCanvas canvas(200, 40);
    const RECT area = {0, 0, 200, 40};
    const SIZE size = t.Measure(canvas.Dc());
    ASSERT_GT(size.cx, 0);
    const RECT linkBox = {size.cx / 3 + 2, 0, size.cx, size.cy};
    const RECT plainBox = {0, 0, size.cx / 3 - 2, size.cy};

    // The steps share one object and must run in this order, since the visited mark set in the
    // third is still there in the fourth. A visited link keeps its visited colour even under the
    // mouse.
    struct Step {
        const char* name;
        BOOL inside;
        bool markVisited;
        COLORREF plainColour, linkColour;
        BOOL hotFound;
    } steps[] = {
        {"outside", FALSE, false, normal, link, FALSE},
        {"over the link", TRUE, false, normal, hotLink, TRUE},
        {"visited, still hot", TRUE, true, normal, visited, TRUE},
        {"visited twice", TRUE, true, normal, visited, TRUE},
    };
    for (const Step& s : steps) {
        // The same point over the link is passed in each step, so in the first one it is the FALSE
        // flag alone that keeps the link from being hot.
        t.MouseEvent(s.inside, POINT{size.cx - 3, size.cy / 2});
        // The text is drawn with the new mouse position before the hot cell is marked, and the
        // drawing below then shows the effect of the mark.
        if (s.markVisited) {
            canvas.Dc()->FillSolidRect(&area, RGB(255, 255, 255));
            t.Draw(canvas.Dc(), area);
            t.MarkHotCellVisited();
        }
        // Pixels of the previous drawing would otherwise be counted again.
        canvas.Dc()->FillSolidRect(&area, RGB(255, 255, 255));
        t.Draw(canvas.Dc(), area);
        EXPECT_GT(CountColour(canvas, plainBox, s.plainColour), 0) << s.name;
        EXPECT_GT(CountColour(canvas, linkBox, s.linkColour), 0) << s.name;
        // The normal link colour must be gone as soon as the link is hot or visited, not merely
        // joined by another colour.
        EXPECT_EQ(CountColour(canvas, linkBox, link) > 0, s.linkColour == link) << s.name;
        CString href;
        EXPECT_EQ(t.GetHotCellText(href, 1), s.hotFound) << s.name;
        if (s.hotFound) {
            EXPECT_EQ(std::string(href), "www.x.y");
        }
    }
    CString tip;
    t.GetHotCellText(tip, 2);
    EXPECT_EQ(std::string(tip), "tip");

    // An engine colour of -1 leaves the DC's text colour.
    CODTxtMov plain;
    plain.SetFont(&f);
    plain.SetColor(COLORREF(-1), 0);
    plain.SetText("WW");
    canvas.Dc()->FillSolidRect(&area, RGB(255, 255, 255));
    // This green differs from the hot colour used above, and the background was just refilled, so
    // a match can only come from the DC's own text colour.
    canvas.Dc()->SetTextColor(RGB(0, 150, 0));
    plain.Draw(canvas.Dc(), area);
    EXPECT_GT(CountColour(canvas, RECT{0, 0, 40, 40}, RGB(0, 150, 0)), 0);
}

TEST(CODTxtMov, CellsKeepACopyOfTheirFont)
{
    LOGFONTA f = SharpFont();
    CODTxtMov t;
    t.AddRow(0, 0, 0.0f, 0);
    t.AddCell(0, "a", "", "", 0, COLORREF(-1), COLORREF(-1), COLORREF(-1), &f);
    // The caller's structure is overwritten after AddCell. Had the cell kept a pointer, it would
    // now report -40.
    f.lfHeight = -40;
    std::strcpy(f.lfFaceName, "gone");
    CODTxtMovCell cell;
    ASSERT_TRUE(t.GetCell(0, 0, &cell));
    EXPECT_TRUE(cell.hasFont);
    EXPECT_EQ(cell.font.lfHeight, -14);
}

TEST(CODTxtMov, RepeatedTextsReuseTheRowListsAndKeepTheFirstOffset)
{
    CODTxtMov t;
    // Each SetText needs two rows, so a list that grew on each call would end at 100 entries.
    for (int i = 0; i < 50; ++i) t.SetText("a\nb");
    EXPECT_EQ(t.GetRowListSize(), 2);
    CODTxtMovRowInfo info;
    t.GetRowInfo(0, &info);
    info.MovingPos = -1.0f;
    t.SetRowInfo(0, info);
    t.Step();
    t.SetText("x");
    // The single step moved the old first row by -1. Setting new text does not reset that, so a
    // running marquee does not jump; ResetPositions is the call that does.
    EXPECT_EQ(t.GetRowOffset(0), -1.0f) << "the new first row continues from the old offset";
    t.ResetPositions();
    EXPECT_EQ(t.GetRowOffset(0), 0.0f);
}

TEST(CODTxtMov, AWideMovingRowWrapsAfterOneCycle)
{
    CODTxtMov t;
    t.SetMarkup("<TR MovingPos = -1 MaxOffset = 5><TD>abcdefghijklmnopqrstuvwxyz</TD></TR>");
    PixelCanvas canvas(40, 30);
    const RECT area = {0, 0, 20, 30};
    const int width = t.Measure(canvas.Dc()).cx;
    ASSERT_GT(width, 20);
    // One cycle is the row's width plus the MaxOffset gap. With a width of 150 it would be 155
    // steps: the offset -155 is still kept, and the step after it brings the row back to 0.
    const int cycle = 5 + width;
    for (int i = 0; i < cycle; ++i) t.Step();
    t.Draw(canvas.Dc(), area);
    EXPECT_EQ(t.GetRowOffset(0), float(-cycle));
    t.Step();
    t.Draw(canvas.Dc(), area);
    EXPECT_EQ(t.GetRowOffset(0), 0.0f);
}

TEST(CODTxtMov, DrawWithoutDCInvalidatesWhereBothCopiesAre)
{
    TextHost host;
    ASSERT_TRUE(host.Make(200, 60));
    CODTxtMov t(&host, 1, TRUE);
    t.SetMarkup("<TR MovingPos = -1 MaxOffset = 6><TD>abcdefghijklmnopqrstuvwxyz</TD></TR>");
    const RECT area = {10, 5, 40, 45};
    CClientDC dc(&host);
    const SIZE size = t.Measure(&dc);
    t.Draw(&dc, area);
    ValidateRect(host, nullptr);
    // After as many steps as the row is wide, the first copy has just left the area on the left.
    // The second follows a cycle later, at -width + width + 6, so it starts 6 pixels inside the
    // area and pixels 0 to 5 are the gap.
    for (int i = 0; i < size.cx; ++i) t.Step();  // no paint: the owner is validated below
    // Clears whatever the steps marked, so the region read below comes from the DC-less Draw
    // alone.
    ValidateRect(host, nullptr);
    t.Draw(nullptr, area);
    // GetUpdateRgn fills an existing region, so an empty one is created first and deleted at the
    // end.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(host, region, FALSE);
    const int y = area.top + 1;
    EXPECT_FALSE(PtInRegion(region, area.left + 3, y)) << "the gap of MaxOffset between the copies";
    EXPECT_TRUE(PtInRegion(region, area.left + 6, y)) << "the second copy, one cycle to the right";
    EXPECT_FALSE(PtInRegion(region, area.left + 6, area.top + size.cy + 1)) << "only where the row is";
    DeleteObject(region);
}

TEST(CODTxtMov, MarqueeOnTheOwnersTimer)
{
    TextHost host;
    ASSERT_TRUE(host.Make(120, 30));
    CODTxtMov t(&host, 9, TRUE);
    host.text = &t;
    host.timerId = 9;
    host.area = RECT{0, 0, 120, 30};
    t.SetInterval(5);
    t.SetMarkup("<TR MovingPos = -1><TD>moving</TD></TR>");
    t.Run(TRUE);
    EXPECT_TRUE(t.IsRunning());
    // Timer messages need a message loop, which the pump provides. At -1 a step the condition
    // means at least three ticks, and "<=" allows for more arriving between two checks.
    EXPECT_TRUE(PumpUntil([&] { return t.GetRowOffset(0) <= -3.0f; }));
    t.Run(FALSE);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_GT(host.paints, 0);
    // The text is destroyed before the host because it was declared later, so the host must drop
    // its pointer first.
    host.text = nullptr;
}

TEST(CODTxtMov, MarqueeOnAWorkerIsJoinedWhenStopped)
{
    TextHost host;
    ASSERT_TRUE(host.Make(120, 30));
    CODTxtMov t(&host, 9, TRUE);
    host.text = &t;
    host.area = RECT{0, 0, 120, 30};
    // Chosen before Run, so that the marquee starts on a worker although there is an owner window.
    t.SetUseTimer(FALSE);
    t.SetInterval(5);
    t.SetMarkup("<TR MovingPos = -1><TD>moving</TD></TR>");
    t.Run(TRUE);
    ASSERT_TRUE(t.IsRunning());
    // The offset moves on the worker, but painting happens on this thread, so messages must be
    // pumped while waiting.
    EXPECT_TRUE(PumpUntil([&] { return t.GetRowOffset(0) <= -3.0f && host.paints > 1; }));
    t.Run(FALSE);
    EXPECT_FALSE(t.IsRunning());
    const float stopped = t.GetRowOffset(0);
    // Fifty milliseconds are ten intervals, enough for a worker that was still alive to change the
    // offset.
    Sleep(50);
    EXPECT_EQ(t.GetRowOffset(0), stopped) << "the worker has ended";

    CODTxtMov alone;  // without an owner window the marquee always has a worker
    alone.SetInterval(5);
    alone.SetMarkup("<TR MovingPos = 1><TD>x</TD></TR>");
    alone.Run(TRUE);
    EXPECT_TRUE(PumpUntil([&] { return alone.GetRowOffset(0) >= 2.0f; }));
    host.text = nullptr;
}  // alone's destructor stops its worker

TEST(CODTxtMov, CaptionModeInvalidatesNothingAndSendsNcPaint)
{
    TextHost host;
    ASSERT_TRUE(host.Make(120, 30));
    // The last argument FALSE selects the caption mode, in which a change of the text is announced
    // with WM_NCPAINT and leaves the client area's update region alone.
    CODTxtMov t(&host, 3, FALSE);
    t.SetMarkup("<TR MovingPos = -1><TD>caption</TD></TR>");
    CClientDC dc(&host);
    t.Draw(&dc, RECT{0, 0, 120, 30});
    ValidateRect(host, nullptr);
    // Messages counted during creation and the first drawing must not be mixed with those of the
    // two steps. No messages are pumped before the check, so each step has to deliver its own at
    // once.
    host.ncPaints = 0;
    t.Step();
    t.Step();
    EXPECT_EQ(host.ncPaints, 2);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(host, &update, FALSE));
    t.SetColor(RGB(1, 2, 3), 0);
    EXPECT_FALSE(GetUpdateRect(host, &update, FALSE));
}

using CODTxtMovTest = StandInSkinTest;

TEST_F(CODTxtMovTest, SkinColoursReachUnsetColours)
{
    // The class colours are shared by all objects of the class, so they are saved before LoadSkin
    // changes them.
    const COLORREF saved[5] = {CODTxtMov::classColors[0], CODTxtMov::classColors[1], CODTxtMov::classColors[2],
                               CODTxtMov::classColors[3], CODTxtMov::classColors[4]};
    CODTxtMov::LoadSkin();
    EXPECT_EQ(CODTxtMov::classColors[2], RGB(0, 0, 255));
    EXPECT_EQ(CODTxtMov::classColors[4], RGB(128, 0, 128));
    CODTxtMov t;
    // Only colour 2 is set on the object itself. ApplySkin must leave it alone and fill colour 3,
    // which was never set, from the class colours.
    t.SetColor(RGB(9, 9, 9), 2);
    t.ApplySkin();
    EXPECT_EQ(t.GetColor(2), RGB(9, 9, 9)) << "a set colour stays";
    EXPECT_EQ(t.GetColor(3), RGB(255, 0, 0));
    // The checks above are EXPECT and not ASSERT, so a failed one still reaches this line and
    // later tests get the old colours back.
    std::memcpy(CODTxtMov::classColors, saved, sizeof saved);
}

}  // namespace
