// ODEditCore: the editing model of the skinned edit, without windows: a byte string of the
// ANSI code page (a byte of 0x80 or more starts a double-byte character), the caret, the
// keyboard and mouse selection, typed characters under the number-only, read-only and
// maximum-length rules, pasting, trimming, and the scroll that keeps the caret in view.
// Measuring is the caller's: it hands in pixel positions or a prefix-width function.
#pragma once
#include <functional>
#include <string>

#include "KOBaseTypes.h"

class ODEditCore {
public:
    // Which way the view follows the caret after an operation.
    enum Scroll { kScrollNone, kScrollLeft, kScrollRight };
    struct Typed {
        bool inserted;  // the byte entered the text
        bool notify;    // a change notification is due (the pair of a double-byte character is whole)
    };

    const std::string& Text() const { return text; }
    int Length() const { return int(text.size()); }
    int Caret() const { return caret; }
    int SelStart() const { return selStart; }
    int SelLength() const { return selLength; }
    int Anchor() const { return anchor; }
    bool HasSelection() const { return selStart >= 0 && selLength != 0; }
    bool IsDragging() const { return dragging; }
    int GetScroll() const { return scroll; }
    void SetCaretForTest(int at) { caret = at; }

    // -1: no maximum. Counted in bytes.
    int maxLength = -1;

    // TRUE when index is the second byte of a double-byte character of s (length bytes).
    static bool IsTrailByte(const char* s, int length, int index);

    // Selection: start..end inclusive; end -1 to the end; start -1 clears it.
    Scroll SetSel(int start, int end);
    void GetSel(int* start, int* end) const;
    std::string SelText() const;
    void ClearSelection();

    // Replaces the text, trims CR and LF at both ends, puts the caret at the end.
    void SetText(const std::string& value);
    // At pos when 0 < pos <= length, else at the caret; the caret moves right by s's length.
    int InsertText(const std::string& s, int pos);
    // Deletes the selection; false when nothing changed (read-only, no selection).
    bool Clear(bool readOnly);
    // The clipboard's bytes up to their first NUL at the caret, under the maximum length.
    void Paste(const char* data, size_t size);

    Typed TypeChar(BYTE c, bool readOnly, bool numberOnly);
    // The movement and deletion keys: VK_BACK, VK_DELETE (without Shift), VK_HOME, VK_END,
    // VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN. Other keys change nothing.
    Scroll Key(UINT vk, bool shift, bool readOnly);

    // Mouse selection by byte positions (the caller maps the pointer to one).
    bool BeginDrag(int index);
    bool DragTo(int index);
    void EndDrag() { dragging = false; }

    // The view: x is the caret's pixel position (from the text's start), width the visible
    // width, inset the text's distance from the visible area's left edge.
    void ScrollToCaretRight(int x, int width);
    void ScrollToCaretLeft(int x, int width, int inset);
    void SetScroll(int value) { scroll = value; }
    // The caret position for a pointer x measured from the text area's left edge: before the
    // first character whose prefix, less the scroll, reaches past x. prefixWidth(n) measures
    // the first n bytes.
    int IndexFromX(int x, const std::function<int(int)>& prefixWidth) const;

private:
    int SizeBeforeCaret() const;
    int SizeAtCaret() const;
    void Erase(int at, int count);
    void SelectFromAnchor();

    std::string text;
    int caret = 0;
    int selStart = -1;
    int anchor = -1;
    int selLength = 0;
    int dragAnchor = 0;
    bool dragging = false;
    int scroll = 0;
    // The pair state of typed double-byte characters under a maximum length.
    bool pairOpen = false;
    bool pairRejected = false;
};
