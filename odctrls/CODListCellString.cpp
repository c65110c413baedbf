// The cell string of a list row: reading cells by the length each carries, writing, replacing
// and deleting them.
#include "CODListCellString.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Keeps the cells of a list row packed in one string and reads or edits them there. ParseAt checks
// and decodes a single cell, Find steps from cell to cell with it, and the reading and editing
// methods build on these two. No offsets are stored, so a lookup walks the string again from its
// start. The separator is shared by all rows: cells written with another one are rejected by
// ParseAt.
char CODListCellString::separator = '|';
std::string CODListCellString::emptyCell = std::string("(-1,-1,-1,-1,-1)") + '|';

namespace {

// Reads an optionally signed decimal number at text[at] and moves past it; false without one.
bool ReadNumber(const std::string& text, size_t* at, int* out)
{
    size_t i = *at;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const size_t digits = i;
    long long value = 0;
    // Ten digits at most keep the sum within long long; an eleventh stays unread, and ParseAt then
    // finds it where a comma or bracket belongs and fails.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - digits < 10)
        value = value * 10 + (text[i++] - '0');
    if (i == digits)
        return false;
    *out = int(negative ? -value : value);
    *at = i;
    return true;
}

}  // namespace

void CODListCellString::SetSeparator(char c)
{
    separator = c;
    emptyCell = std::string("(-1,-1,-1,-1,-1)") + c;
}

bool CODListCellString::ParseAt(size_t at, Span* out) const
{
    size_t i = at;
    if (i >= text.size() || text[i] != '(')
        return false;
    ++i;
    int fields[5];
    for (int f = 0; f < 5; ++f) {
        if (!ReadNumber(text, &i, &fields[f]))
            return false;
        if (i >= text.size() || text[i] != (f < 4 ? ',' : ')'))
            return false;
        ++i;
    }
    const int length = fields[4];
    if (length > 0 && size_t(length) > text.size() - i)
        return false;
    // The length decides where the text ends: in "(3,-1,0,-1,4)a|bc|" i is 13 and textEnd 17, so
    // the separator inside the text at 14 is passed over.
    const size_t textEnd = i + size_t(length > 0 ? length : 0);
    if (textEnd >= text.size() || text[textEnd] != separator)
        return false;
    out->start = at;
    out->end = textEnd + 1;
    out->cell.image = fields[0];
    out->cell.overlay = fields[1];
    out->cell.check = fields[2];
    out->cell.colour = fields[3];
    // Length 0 is a text that is present but empty; a negative length means none.
    out->cell.hasText = length >= 0;
    out->cell.text.assign(text, i, textEnd - i);
    return true;
}

bool CODListCellString::Find(int n, Span* out) const
{
    size_t at = 0;
    for (int i = 0;; ++i) {
        if (!ParseAt(at, out))
            return false;
        if (i >= n)
            return true;
        at = out->end;
    }
}

int CODListCellString::CellCount() const
{
    int count = 0;
    Span span;
    for (size_t at = 0; ParseAt(at, &span); at = span.end) ++count;
    return count;
}

bool CODListCellString::ReadCell(int n, Cell* out) const
{
    Span span;
    if (!Find(n, &span))
        return false;
    *out = span.cell;
    return true;
}

int CODListCellString::ParseCell(int n, int* image, int* overlay, int* check, int* colour, char* buffer,
                                 int* size) const
{
    Span span;
    if (!Find(n, &span))
        return -1;
    const Cell& c = span.cell;
    if (image)
        *image = c.image;
    if (overlay)
        *overlay = c.overlay;
    if (check)
        *check = c.check;
    if (colour)
        *colour = c.colour;
    // Read before *size is overwritten with the full text length: a buffer of 4 and the text
    // abcdef give abc, a zero and a size of 6, which shows the cut.
    const int room = size ? *size : 0;
    if (size)
        *size = c.hasText ? int(c.text.size()) : -1;
    if (buffer && room > 0)
        buffer[0] = '\0';
    if (c.image == -1 && c.overlay == -1 && c.check == -1 && c.colour == -1 && !c.hasText)
        return 0;
    if (!c.hasText)
        return 1;
    if (buffer && room > 1) {
        const size_t copied = std::min(c.text.size(), size_t(room - 1));
        memcpy(buffer, c.text.data(), copied);
        buffer[copied] = '\0';
    }
    return 1;
}

bool CODListCellString::WriteCell(int n, int image, int overlay, int check, int colour, const char* textOrNull)
{
    size_t at = text.size();
    Span span;
    if (n <= 0)
        at = 0;
    // Without a cell n, n has to equal the count, and the new cell goes at the string's end: a row
    // of 2 cells takes n = 2 but not 3.
    if (n > 0 && Find(n, &span))
        at = span.start;
    else if (n > 0 && CellCount() != n)
        return false;
    // Five numbers of up to 11 characters, four commas, two brackets and the zero need 62 bytes.
    char numbers[64];
    const int length = textOrNull ? int(strlen(textOrNull)) : -1;
    snprintf(numbers, sizeof numbers, "(%d,%d,%d,%d,%d)", image, overlay, check, colour, length);
    std::string cell = numbers;
    if (textOrNull)
        cell += textOrNull;
    cell += separator;
    text.insert(at, cell);
    return true;
}

bool CODListCellString::ReplaceCell(int n, int image, int overlay, int check, int colour, const char* textOrNull)
{
    Span span;
    if (!Find(n, &span))
        return false;
    // With the old cell gone, the next one has number n, so WriteCell inserts in front of it, or
    // appends when the old cell was the last.
    text.erase(span.start, span.end - span.start);
    return WriteCell(n, image, overlay, check, colour, textOrNull);
}

bool CODListCellString::DeleteCell(int n)
{
    Span span;
    if (!Find(n, &span))
        return false;
    text.erase(span.start, span.end - span.start);
    return true;
}

void CODListCellString::ResetCells(int count)
{
    text.clear();
    for (int i = 0; i < count; ++i) text += emptyCell;
}
