// ODEditCore: caret, selection, typing, keys, pasting and scrolling over the edit's bytes.
#include "ODEditCore.h"

#include <cstring>

namespace {

// Virtual key codes of the keys the model handles.
constexpr UINT kBack = 8, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kDelete = 46;

// Trail bytes of many characters pass this test too, so it finds a lead byte only in a walk that
// steps by whole characters from the start.
bool IsLead(char c) { return BYTE(c) >= 0x80; }

}  // namespace

// Walks from the start, since a byte's value alone cannot tell a lead byte from a trail byte. In
// the bytes 61 C4 E3, index 1 is met as a lead and index 2 right after it, so only index 2 gives
// true.
bool ODEditCore::IsTrailByte(const char* s, int length, int index)
{
    if (!s || length <= 0)
        return false;
    for (int i = 0; i < length; ++i) {
        if (i == index)
            return false;
        if (IsLead(s[i])) {
            ++i;
            // A lone lead byte at the end has no second byte to be.
            if (i >= length)
                return false;
            if (i == index)
                return true;
        }
    }
    return false;
}

int ODEditCore::SizeBeforeCaret() const
{
    if (caret <= 0)
        return 0;
    const int size = IsTrailByte(text.data(), Length(), caret - 1) ? 2 : 1;
    return size > caret ? caret : size;
}

// Reads the byte at the caret directly, so the caret must stand on a character boundary. A lone
// lead byte at the end counts as 1.
int ODEditCore::SizeAtCaret() const
{
    if (caret >= Length())
        return 0;
    return IsLead(text[size_t(caret)]) && caret + 1 < Length() ? 2 : 1;
}

void ODEditCore::Erase(int at, int count) { text.erase(size_t(at), size_t(count)); }

void ODEditCore::ClearSelection()
{
    selStart = -1;
    anchor = -1;
    selLength = 0;
}

// selLength is signed and anchor + selLength is the moving end, while selStart must be the lower
// end: anchor 5 with length -2 gives selStart 3.
void ODEditCore::SelectFromAnchor() { selStart = selLength < 0 ? anchor + selLength : anchor; }

// On 10 bytes, SetSel(2, 4) gives length 3 and caret 5, and SetSel(2, -1) gives length 8 and caret
// 10. An empty result returns before the caret is touched.
ODEditCore::Scroll ODEditCore::SetSel(int start, int end)
{
    const int length = Length();
    if (start < 0) {
        selStart = -1;
        selLength = 0;
    } else {
        selStart = start;
        if (start >= length)
            selLength = 0;
        else if (end >= start)
            selLength = end - start + 1 < length - start ? end - start + 1 : length - start;
        else if (end == -1)
            selLength = length - start;
        else if (selLength > length - start)
            selLength = length - start;
    }
    if (selStart < 0 || selLength == 0)
        return kScrollNone;
    anchor = selStart;
    const int old = caret;
    caret = selStart + (selLength < 0 ? -selLength : selLength);
    return caret >= old ? kScrollRight : kScrollLeft;
}

void ODEditCore::GetSel(int* start, int* end) const
{
    if (start)
        *start = selStart;
    if (end)
        *end = selStart + (selLength < 0 ? -selLength : selLength) - 1;
}

std::string ODEditCore::SelText() const
{
    // substr throws when the start lies past the end, hence the length test.
    if (!HasSelection() || selStart >= Length())
        return {};
    return text.substr(size_t(selStart), size_t(selLength < 0 ? -selLength : selLength));
}

void ODEditCore::SetText(const std::string& value)
{
    ClearSelection();
    text = value;
    while (!text.empty() && text.back() == '\r') text.pop_back();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    size_t lead = 0;
    while (lead < text.size() && text[lead] == '\r') ++lead;
    while (lead < text.size() && text[lead] == '\n') ++lead;
    text.erase(0, lead);
    caret = Length();
}

int ODEditCore::InsertText(const std::string& s, int pos)
{
    const int at = pos > 0 && pos <= Length() ? pos : caret;
    text.insert(size_t(at), s);
    caret = at + int(s.size());
    return caret;
}

bool ODEditCore::Clear(bool readOnly)
{
    if (readOnly || !HasSelection())
        return false;
    const int count = selLength < 0 ? -selLength : selLength;
    Erase(selStart, selStart + count > Length() ? Length() - selStart : count);
    // dragAnchor follows too, so a drag still running goes on from the place of the deletion.
    caret = dragAnchor = selStart;
    selLength = 0;
    anchor = -1;
    return true;
}

void ODEditCore::Paste(const char* data, size_t size)
{
    const size_t n = data ? strnlen(data, size) : 0;
    if (maxLength < 0) {
        InsertText(std::string(data, n), caret);
        return;
    }
    bool pair = false;
    for (size_t i = 0; i < n; ++i) {
        const char c = data[i];
        if (IsLead(c)) {
            // The first byte of a pair needs room for both and the second is then let in untested,
            // so the maximum does not split a character: at 4 of 5 bytes a double-byte character
            // ends the paste, and what went in before it stays.
            pair = !pair;
            if (pair && Length() + 2 > maxLength)
                return;
        } else {
            pair = false;
            if (Length() >= maxLength)
                return;
        }
        text.insert(size_t(caret), 1, c);
        ++caret;
    }
}

ODEditCore::Typed ODEditCore::TypeChar(BYTE c, bool readOnly, bool numberOnly)
{
    const Typed refused = {false, false};
    if (c == 13 || readOnly)
        return refused;
    if (numberOnly && !(c >= '0' && c <= '9') && c != '-')
        return refused;
    if (maxLength != -1) {
        // Despite its name, this is the length left once the selection is replaced: 5 bytes with 2
        // selected give 3, so a full field still accepts a byte typed over a selection.
        const int room = Length() - (selLength < 0 ? -selLength : selLength);
        if (room >= maxLength)
            return refused;
        if (c >= 0x80) {
            pairOpen = !pairOpen;
            if (pairOpen) {
                // The bytes of a pair arrive in separate calls, so a refused first byte is
                // remembered and the second is refused with it; otherwise half a character would
                // enter. With maximum 5 and 4 bytes remaining, 4 + 2 > 5 refuses both.
                pairRejected = room + 2 > maxLength;
                if (pairRejected)
                    return refused;
            } else if (pairRejected) {
                pairRejected = false;
                return refused;
            }
        } else {
            pairOpen = false;
        }
    }
    if (c < 129 && !(c >= 0x20 && c <= 0x7E))
        return refused;
    // Comes after the last refusal, so a refused byte leaves the selection standing.
    Clear(false);
    text.insert(size_t(caret), 1, char(c));
    ++caret;
    return {true, !pairOpen};
}

ODEditCore::Scroll ODEditCore::Key(UINT vk, bool shift, bool readOnly)
{
    switch (vk) {
    case kBack:
        if (readOnly)
            return kScrollNone;
        if (HasSelection()) {
            Clear(false);
            selStart = -1;
        } else if (caret > 0) {
            const int size = SizeBeforeCaret();
            // The caret moves first, so that Erase starts on the character's first byte.
            caret -= size;
            Erase(caret, size);
        }
        return kScrollLeft;
    case kDelete:
        if (readOnly)
            return kScrollNone;
        // A selection goes as by Backspace, the view following the caret left; one character
        // at the caret goes without moving it.
        if (HasSelection()) {
            Clear(false);
            selStart = -1;
            return kScrollLeft;
        }
        if (caret < Length())
            Erase(caret, SizeAtCaret());
        return kScrollNone;
    case kHome:
        if (shift) {
            if (anchor < 0)
                anchor = caret;
            selStart = 0;
            // Negative because the selection runs left from the anchor: anchor 4 selects bytes 0
            // to 3.
            selLength = -anchor;
        } else {
            ClearSelection();
        }
        caret = 0;
        return kScrollLeft;
    case kEnd:
        if (shift) {
            if (anchor < 0)
                anchor = caret;
            selStart = anchor;
            selLength = Length() - anchor;
        } else {
            ClearSelection();
        }
        caret = Length();
        return kScrollRight;
    case kLeft:
    case kUp:
    case kRight:
    case kDown: {
        const bool back = vk == kLeft || vk == kUp;
        const int size = back ? SizeBeforeCaret() : SizeAtCaret();
        // At either end of the text a plain arrow still drops the selection, while Shift keeps it.
        if (size == 0) {
            if (!shift) {
                anchor = -1;
                selLength = 0;
            }
            return kScrollNone;
        }
        if (shift) {
            if (anchor < 0)
                anchor = caret;
            // Steps add up with their sign, so the selection can shrink and cross the anchor: from
            // 5 in single-byte text, Shift+Right and then two Shift+Left give lengths 1, 0 and -1,
            // the last with selStart 4.
            selLength += back ? -size : size;
        } else {
            anchor = -1;
            selLength = 0;
        }
        SelectFromAnchor();
        caret += back ? -size : size;
        return back ? kScrollLeft : kScrollRight;
    }
    default: return kScrollNone;
    }
}

bool ODEditCore::BeginDrag(int index)
{
    const bool had = HasSelection();
    const int old = caret;
    ClearSelection();
    dragging = true;
    caret = dragAnchor = index;
    return had || caret != old;
}

// The pressed position stays fixed: with dragAnchor 6, index 2 gives selStart 2, length -4 and
// caret 2.
bool ODEditCore::DragTo(int index)
{
    if (!dragging || text.empty())
        return false;
    const int oldStart = selStart, oldLength = selLength, oldCaret = caret;
    selStart = index < dragAnchor ? index : dragAnchor;
    caret = index;
    selLength = index - dragAnchor;
    // Lets Shift with an arrow key extend the selection the mouse made.
    anchor = dragAnchor;
    return selStart != oldStart || selLength != oldLength || caret != oldCaret;
}

void ODEditCore::ScrollToCaretRight(int x, int width)
{
    if (x - scroll > width)
        scroll = x - width;
    // A caret that fits without scrolling brings the view back to the start.
    if (x < width)
        scroll = 0;
}

void ODEditCore::ScrollToCaretLeft(int x, int width, int inset)
{
    // x 120, scroll 150 and inset 4 give 116. Close to the start the result can be negative; the
    // next test resets it when x is below width.
    if (x - scroll < inset)
        scroll = x - inset;
    if (x < width)
        scroll = 0;
}

// With 10-pixel single-byte characters, scroll 20 and x 15, the first prefix wider than 35 is that
// of 4 bytes, so the result is 3. Only whole characters are measured.
int ODEditCore::IndexFromX(int x, const std::function<int(int)>& prefixWidth) const
{
    const int length = Length();
    for (int i = 0; i < length; ++i) {
        const int first = i;
        if (IsLead(text[size_t(i)])) {
            ++i;
            if (i >= length)
                return length;
        }
        if (prefixWidth(i + 1) - scroll > x)
            return first;
    }
    return length;
}
