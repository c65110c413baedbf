// The edit's model: typing under the maximum length and its double-byte pairs, number-only and
// read-only rules, the movement and deletion keys over double-byte characters (also a text
// that ends in a lone lead byte), selections, pasting, trimming and the caret-following scroll.
#include "ODEditCore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The values match the Windows virtual-key codes, which is the form in which the tests hand keys
// to Key().
constexpr UINT kBack = 8, kEnd = 35, kHome = 36, kLeft = 37, kRight = 39, kDelete = 46;
// Spelled as hex escapes so that the two bytes don't depend on the encoding this source is saved
// in.
const char kHan[] = "\xD6\xD0";  // one double-byte character

// Types each byte; the text and the number of notifications that were due.
struct TypedRun {
    std::string text;
    int notifications;
};
// Makes one TypeChar call per byte, so the two halves of a pair arrive separately and the edit has
// to remember the first. The BYTE cast keeps 0xD6 from turning negative where char is signed.
TypedRun TypeAll(ODEditCore& edit, const std::string& bytes, bool readOnly = false, bool number = false)
{
    int notes = 0;
    for (char c : bytes)
        if (edit.TypeChar(BYTE(c), readOnly, number).notify)
            ++notes;
    return {edit.Text(), notes};
}

TEST(ODEditCore, TypingRules)
{
    // With a maximum of 4, "abc" plus a pair would need 5 bytes, so both halves are dropped, yet
    // the following "d" still fits and gives the single notification. "ab" plus a pair is exactly
    // 4 and goes in. The control-character literal is split before "a" because \x7f would
    // otherwise absorb that letter as a further hex digit.
    struct Case {
        int maxLength;
        std::string start, typed;
        bool readOnly, number;
        std::string text;
        int notifications;
        const char* what;
    } cases[] = {
        {4, "abc", std::string(kHan) + "d", false, false, "abcd", 1, "a pair that does not fit is refused whole"},
        {4, "ab", kHan, false, false, std::string("ab") + kHan, 1, "a pair that fits notifies once"},
        {-1, "", kHan, false, false, kHan, 2, "without a maximum each byte notifies"},
        {-1, "", "1-a2-", false, true, "1-2-", 4, "number-only takes digits and minus signs anywhere"},
        {-1, "ab", "c", true, false, "ab", 0, "read-only takes nothing"},
        {-1, "",
         "\t\x1b\x01\r\x80\x7f"
         "a",
         false, false, "a", 1, "control characters, 0x80 and Enter never enter"},
    };
    for (const Case& c : cases) {
        ODEditCore edit;
        edit.maxLength = c.maxLength;
        // SetText leaves the caret at the end, so the typed bytes are appended to the start text.
        edit.SetText(c.start);
        const TypedRun run = TypeAll(edit, c.typed, c.readOnly, c.number);
        EXPECT_EQ(run.text, c.text) << c.what;
        EXPECT_EQ(run.notifications, c.notifications) << c.what;
    }
}

// Interleaves two edits in the middle of a pair. If the pending first byte were shared, the 'x'
// could be taken as its second half and 0xD0 would no longer complete the pair.
TEST(ODEditCore, PairStateBelongsToEachEdit)
{
    ODEditCore limited, free;
    limited.maxLength = 8;
    limited.TypeChar(0xD6, false, false);  // a first byte: the pair is open in this edit only
    EXPECT_TRUE(free.TypeChar('x', false, false).notify);
    EXPECT_TRUE(limited.TypeChar(0xD0, false, false).notify);
}

TEST(ODEditCore, TypingReplacesTheSelection)
{
    ODEditCore edit;
    edit.maxLength = 4;
    edit.SetText("abcd");
    // Both ends are inclusive, so this selects "bc". The text is already at its maximum of 4;
    // removing the selection leaves "ad", and 'x' goes in at 1 with the caret after it.
    edit.SetSel(1, 2);
    EXPECT_TRUE(edit.TypeChar('x', false, false).inserted) << "the selection makes room";
    EXPECT_EQ(edit.Text(), "axd");
    EXPECT_EQ(edit.Caret(), 2);
}

TEST(ODEditCore, KeysOverDoubleByteCharacters)
{
    const std::string text = std::string("a") + kHan + "b";  // bytes: a, lead, trail, b
    struct Case {
        std::string start;
        int caret;
        std::vector<UINT> keys;
        bool shift;
        std::string text;
        // Offsets count bytes. The length is signed: shift-left from 4 steps to 3, then over the
        // pair to 1, giving 1 - 4 = -3, and the start is then the lower end. No selection is
        // written as -1 and 0.
        int caretAfter, selStart, selLength;
        const char* what;
    } cases[] = {
        {text, 3, {kBack}, false, "ab", 1, -1, 0, "back deletes the whole character"},
        {text, 1, {kDelete}, false, "ab", 1, -1, 0, "delete takes the whole character"},
        {text, 1, {kRight}, false, text, 3, -1, 0, "right steps over the pair"},
        {text, 3, {kLeft}, false, text, 1, -1, 0, "left steps over the pair"},
        {text, 1, {kRight, kRight}, true, text, 4, 1, 3, "shift-right selects"},
        {text, 4, {kLeft, kLeft}, true, text, 1, 1, -3, "shift-left selects backwards"},
        {text, 2 + 2, {kHome}, true, text, 0, 0, -4, "shift-home"},
        {text, 0, {kEnd}, true, text, 4, 0, 4, "shift-end"},
        {"ab\xD6", 3, {kBack}, false, "ab", 2, -1, 0, "a lone lead byte at the end goes alone"},
        {"ab\xD6", 2, {kDelete}, false, "ab", 2, -1, 0, "delete of a lone lead byte stays in the text"},
        {"ab\xD6", 2, {kRight}, false, "ab\xD6", 3, -1, 0, "right stops at the end"},
    };
    for (const Case& c : cases) {
        ODEditCore edit;
        edit.SetText(c.start);
        // Has to follow SetText, which moves the caret to the end.
        edit.SetCaretForTest(c.caret);
        for (UINT key : c.keys) edit.Key(key, c.shift, false);
        EXPECT_EQ(edit.Text(), c.text) << c.what;
        EXPECT_EQ(edit.Caret(), c.caretAfter) << c.what;
        // The start is compared only when the row expects a selection.
        if (c.selLength) {
            EXPECT_EQ(edit.SelStart(), c.selStart) << c.what;
        }
        EXPECT_EQ(edit.SelLength(), c.selLength) << c.what;
    }
}

// Which way the view follows the caret after a deletion: a deleted selection leaves the caret
// where the selection began, left of where it was, by Backspace and Delete alike; a Delete of
// one character leaves the caret where it was.
TEST(ODEditCore, DeletionKeysAndTheScrollThatFollows)
{
    struct Case {
        UINT key;
        bool selected;
        ODEditCore::Scroll scroll;
        const char* what;
    } cases[] = {
        {kBack, true, ODEditCore::kScrollLeft, "back over a selection"},
        {kDelete, true, ODEditCore::kScrollLeft, "delete over a selection"},
        {kBack, false, ODEditCore::kScrollLeft, "back of one character"},
        {kDelete, false, ODEditCore::kScrollNone, "delete of one character"},
    };
    for (const Case& c : cases) {
        ODEditCore edit;
        edit.SetText("abcdef");
        // With the caret at 4, Backspace takes "d" and Delete takes "e". The selection in the
        // other rows begins at 1, left of this caret.
        edit.SetCaretForTest(4);
        if (c.selected)
            edit.SetSel(1, 3);
        EXPECT_EQ(edit.Key(c.key, false, false), c.scroll) << c.what;
        // The inclusive selection 1 to 3 covers three bytes, leaving 3 of 6; a single character
        // leaves 5.
        EXPECT_EQ(edit.Length(), c.selected ? 3 : 5) << c.what;
    }
}

TEST(ODEditCore, TrailBytes)
{
    // 0xD0 could itself be a lead byte, so index 2 is a trail only because of the byte before it.
    // The final 0xD6 has no partner and isn't a trail, nor is an index at or past the end.
    const std::string s = std::string("a") + kHan + "\xD6";
    struct Case {
        int index;
        bool trail;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, false}, {9, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ODEditCore::IsTrailByte(s.data(), int(s.size()), c.index), c.trail) << c.index;
    EXPECT_FALSE(ODEditCore::IsTrailByte("", 0, 0));
}

TEST(ODEditCore, SelectionsAndTheirEnds)
{
    ODEditCore edit;
    edit.SetText("abcdef");
    struct Case {
        int start, end;
        // The end read back is start + length - 1. An end of -1 or 99 is taken as the last byte,
        // 5. Starting at 6 selects nothing and reads back 6 and 5; no selection at all reads back
        // -1 and -2.
        int selStart, selEnd;
    } cases[] = {{1, 3, 1, 3}, {2, -1, 2, 5}, {4, 99, 4, 5}, {6, 7, 6, 5}, {-1, 0, -1, -2}};
    for (const Case& c : cases) {
        edit.SetSel(c.start, c.end);
        int s = 0, e = 0;
        edit.GetSel(&s, &e);
        EXPECT_EQ(s, c.selStart) << c.start << "," << c.end;
        EXPECT_EQ(e, c.selEnd) << c.start << "," << c.end;
    }
    edit.SetSel(1, 2);
    EXPECT_EQ(edit.SelText(), "bc");
    // The refused call must leave the selection in place, since the next Clear deletes it.
    EXPECT_FALSE(edit.Clear(true)) << "read-only";
    EXPECT_TRUE(edit.Clear(false));
    EXPECT_EQ(edit.Text(), "adef");
    EXPECT_EQ(edit.Caret(), 1);
}

TEST(ODEditCore, SetTextTrimsInItsOrder)
{
    // The kept texts fit a trim that strips carriage returns first and line feeds second at each
    // end, without going back: in "ab\r\n" the \r is still covered by the \n when its turn comes,
    // so it stays. Breaks inside the text are untouched.
    struct Case {
        std::string given, kept;
    } cases[] = {{"ab\r\n", "ab\r"}, {"\n\rab", "\rab"}, {"\r\r\nab\n\n", "ab"}, {"a\r\nb", "a\r\nb"}};
    for (const Case& c : cases) {
        ODEditCore edit;
        edit.SetText(c.given);
        EXPECT_EQ(edit.Text(), c.kept);
        EXPECT_EQ(edit.Caret(), int(c.kept.size()));
    }
}

TEST(ODEditCore, PasteUnderTheMaximum)
{
    // Pasting stops at a NUL but accepts a tab, which typing refuses. A pair that doesn't fit ends
    // the paste: "abc" under 4 doesn't get the "d" behind the pair, unlike when the same bytes are
    // typed. The explicit length 5 keeps the NUL and "z" in the clip string.
    struct Case {
        int maxLength;
        std::string start;
        std::string clip;
        std::string text;
    } cases[] = {
        {-1, "ab", std::string("x\ty\0z", 5), "abx\ty"},
        {4, "ab", "cdef", "abcd"},
        {4, "abc", std::string(kHan) + "d", "abc"},
        {5, "ab", std::string(kHan) + "de", std::string("ab") + kHan + "d"},
    };
    for (const Case& c : cases) {
        ODEditCore edit;
        edit.maxLength = c.maxLength;
        edit.SetText(c.start);
        edit.Paste(c.clip.data(), c.clip.size());
        EXPECT_EQ(edit.Text(), c.text) << c.start << " + " << c.clip;
    }
}

TEST(ODEditCore, MouseDragAndIndexFromX)
{
    ODEditCore edit;
    edit.SetText(std::string("ab") + kHan + "c");  // each byte 6 pixels wide
    // Stands in for text measurement: the width in pixels of n bytes.
    auto width = [](int n) { return 6 * n; };
    struct Case {
        // The index rounds down to the character under x. At 20, 20 / 6 gives byte 3, the trail of
        // the pair, so the result falls back to its lead at 2; 99 is held to the text length, 5.
        int x, index;
    } cases[] = {{0, 0}, {5, 0}, {6, 1}, {11, 1}, {12, 2}, {20, 2}, {24, 4}, {99, 5}};
    for (const Case& c : cases) EXPECT_EQ(edit.IndexFromX(c.x, width), c.index) << c.x;
    edit.BeginDrag(4);
    // The selection runs from the anchor 4 to 1, hence the length -3. Dragging to the same index
    // again reports no change, and after EndDrag a move has no effect.
    EXPECT_TRUE(edit.DragTo(1));
    EXPECT_EQ(edit.SelStart(), 1);
    EXPECT_EQ(edit.SelLength(), -3);
    EXPECT_FALSE(edit.DragTo(1));
    edit.EndDrag();
    EXPECT_FALSE(edit.DragTo(5));
}

TEST(ODEditCore, ScrollKeepsTheCaretInView)
{
    ODEditCore edit;
    // A caret at 150 in a view 100 wide needs a scroll of 150 - 100 = 50.
    edit.ScrollToCaretRight(150, 100);
    EXPECT_EQ(edit.GetScroll(), 50);
    edit.ScrollToCaretLeft(40, 100, 3);
    EXPECT_EQ(edit.GetScroll(), 0) << "the caret inside the first view";
    edit.ScrollToCaretRight(300, 100);
    // The scroll was 200, so a caret at 150 lies left of the view; it's brought back with the
    // margin of 3 before it, 150 - 3 = 147.
    edit.ScrollToCaretLeft(150, 100, 3);
    EXPECT_EQ(edit.GetScroll(), 147);
}

}  // namespace
