// The moving text's mark-up: rows "<TR attributes>" ... "</TR>" holding cells
// "<TD attributes>text</TD>"; attributes are name = value with the value ended by a space.
// Row attributes Pos, Align (LEFT, CENTER, RIGHT), MovingPos, MaxOffset; cell attributes Pos,
// href, ToolTip, TextColor, FocusColor, VisitedColor ("r,g,b"). Text in which no row can be
// read is taken as plain lines (CR, LF, CR LF, LF CR or "\n"), whose words beginning with
// "www." or "http" become link cells. Bytes of 0x80 and above start a double-byte character.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CODTxtMov.h"
#include "ODCtrlLib.h"

namespace {

// The cast is needed because plain char may be signed, and a byte such as 0x80 would then be
// negative and fail the comparison.
bool IsLead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Case is ignored, and any unknown word counts as LEFT. The result is also the index into kAligns
// in GetMarkup, so the two must keep the same order.
int ReadAlign(const CString& value)
{
    if (value.CompareNoCase("CENTER") == 0)
        return 1;
    if (value.CompareNoCase("RIGHT") == 0)
        return 2;
    return 0;
}

bool StartsLink(const char* p) { return _strnicmp(p, "www.", 4) == 0 || _strnicmp(p, "http", 4) == 0; }

// A lead byte ends a link too, so double-byte text written straight after an address does not
// become part of it.
bool EndsLink(char c) { return c == ' ' || c == ',' || c == ')' || IsLead(c); }

// The lines of plain text; a break at the very end starts no further line.
std::vector<CString> SplitLines(const CString& text)
{
    std::vector<CString> lines;
    const char* s = text;
    const int n = text.GetLength();
    int start = 0, i = 0;
    while (i < n) {
        int breakLength = 0;
        // A CR LF or LF CR pair is consumed as one break, while two equal characters are two
        // breaks: "a\n\nb" gives "a", "" and "b".
        if (s[i] == '\r')
            breakLength = i + 1 < n && s[i + 1] == '\n' ? 2 : 1;
        else if (s[i] == '\n')
            breakLength = i + 1 < n && s[i + 1] == '\r' ? 2 : 1;
        else if (s[i] == '\\' && i + 1 < n && s[i + 1] == 'n')
            breakLength = 2;
        if (breakLength) {
            lines.push_back(CString(s + start, i - start));
            i += breakLength;
            start = i;
        } else {
            // Both bytes of a double-byte character are stepped over, because the second may be a
            // backslash and would look like a "\n" break if an n followed. A lone lead byte at the
            // very end advances by one, so i does not pass n.
            i += IsLead(s[i]) && i + 1 < n ? 2 : 1;
        }
    }
    // Empty text still yields one empty line, so the caller always gets at least one row out of
    // it.
    if (start < n || lines.empty())
        lines.push_back(CString(s + start, n - start));
    return lines;
}

}  // namespace

// ParseMarkup only appends, so the old rows are cleared first. NULL leaves the control without
// rows, whereas an empty string ends as one row holding a blank cell.
void CODTxtMov::SetMarkup(LPCSTR text)
{
    ClearRows();
    if (text)
        ParseMarkup(text);
}

// Looks only at the first place where the name occurs, as a case-sensitive substring; if no '='
// follows there, the answer is FALSE and value keeps what it held.
BOOL CODTxtMov::GetAttribute(const CString& tag, LPCSTR name, CString& value)
{
    const int at = name && *name ? tag.Find(name) : -1;
    if (at < 0)
        return FALSE;
    CString rest = tag.Mid(at + int(strlen(name)));
    rest.TrimLeft();
    if (rest.IsEmpty() || rest[0] != '=')
        return FALSE;
    rest = rest.Mid(1);
    rest.TrimLeft();
    // The value runs to the next space or to the end of the tag, so it cannot contain a space
    // itself. An '=' with nothing behind it gives TRUE with an empty value, hence the IsEmpty
    // tests for the row attributes.
    const int space = rest.Find(' ');
    value = space >= 0 ? rest.Left(space) : rest;
    return TRUE;
}

// COLORREF(-1) stands for "no colour". It cannot clash with a parsed one, since RGB leaves the top
// byte zero.
COLORREF CODTxtMov::ParseColor(LPCSTR value)
{
    char red[16], green[16], blue[16];
    ODSplitField fields[3] = {{red, sizeof red}, {green, sizeof green}, {blue, sizeof blue}};
    if (!value || ODSplitString(',', value, 3, fields) != 3)
        return COLORREF(-1);
    // The casts keep the low eight bits, so 300 becomes 44; a part that is not a number becomes 0.
    return RGB(BYTE(atoi(red)), BYTE(atoi(green)), BYTE(atoi(blue)));
}

void CODTxtMov::ParseMarkup(LPCSTR markup)
{
    if (!markup)
        return;
    // GetPlainText and GetMarkup take the same lock, so they do not see a row whose cells are
    // still being added.
    Guard guard(lock);
    const CString text(markup);
    int rowsRead = 0;
    for (int p = text.Find("<TR"); p >= 0;) {
        // A row without its end tag stops the reading; rows read before it stay.
        const int e = text.Find("</TR>", p);
        if (e <= p)
            break;
        // For "<TR Pos = 5 ><TD >Hi</TD></TR>", p is 0 and e is 25, so rowText is " Pos = 5 ><TD
        // >Hi</TD>". Its first '>' at 9 parts the attributes " Pos = 5 " from the body "<TD
        // >Hi</TD>".
        const CString rowText = text.Mid(p + 3, e - p - 3);
        const int g = rowText.Find('>');
        if (g >= 0) {
            const CString attributes = rowText.Left(g), body = rowText.Mid(g + 1);
            CString value;
            int pos = 0, rowAlign = 0, maxOffset = 0;
            float movingPos = 0.0f;
            if (GetAttribute(attributes, "Pos", value) && !value.IsEmpty())
                pos = atoi(value);
            value.Empty();
            if (GetAttribute(attributes, "Align", value) && !value.IsEmpty())
                rowAlign = ReadAlign(value);
            value.Empty();
            if (GetAttribute(attributes, "MovingPos", value) && !value.IsEmpty()) {
                movingPos = float(atof(value));
                if (movingPos == 0.0f)
                    movingPos = float(atoi(value));
            }
            value.Empty();
            if (GetAttribute(attributes, "MaxOffset", value) && !value.IsEmpty())
                maxOffset = atoi(value);
            const int row = AddRow(pos, rowAlign, movingPos, maxOffset);
            // A row counts even when it has no cells, so "<TR ></TR>" alone keeps the text from
            // being read as plain lines.
            ++rowsRead;
            for (int q = body.Find("<TD"); q >= 0;) {
                const int f = body.Find("</TD>", q);
                if (f <= q)
                    break;
                const CString cellText = body.Mid(q + 3, f - q - 3);
                const int h = cellText.Find('>');
                if (h >= 0) {
                    const CString cellAttributes = cellText.Left(h);
                    CString href, tooltip, number;
                    int cellPos = 0;
                    COLORREF colours3[3] = {COLORREF(-1), COLORREF(-1), COLORREF(-1)};
                    if (!cellAttributes.IsEmpty()) {
                        if (GetAttribute(cellAttributes, "Pos", number))
                            cellPos = atoi(number);
                        GetAttribute(cellAttributes, "href", href);
                        GetAttribute(cellAttributes, "ToolTip", tooltip);
                        const char* const names[3] = {"TextColor", "FocusColor", "VisitedColor"};
                        for (int i = 0; i < 3; ++i) {
                            CString colour;
                            if (GetAttribute(cellAttributes, names[i], colour))
                                colours3[i] = ParseColor(colour);
                        }
                    }
                    AddCell(row, cellText.Mid(h + 1), href, tooltip, cellPos, colours3[0], colours3[1], colours3[2],
                            nullptr);
                }
                q = body.Find("<TD", f + 5);
            }
        }
        p = text.Find("<TR", e + 5);
    }
    if (rowsRead > 0)
        return;
    for (const CString& line : SplitLines(text)) AddPlainLine(line);
}

void CODTxtMov::AddPlainLine(const CString& line)
{
    const int row = AddRow(rowSpacing, align, 0.0f, 0);
    const char* s = line;
    const int n = line.GetLength();
    const COLORREF none = COLORREF(-1);
    int segment = 0, i = 0;
    while (i + 5 <= n) {
        if (!StartsLink(s + i)) {
            // Skipping the second byte keeps it from being taken for the first letter of a link.
            i += IsLead(s[i]) ? 2 : 1;
            continue;
        }
        if (i > segment)
            AddCell(row, CString(s + segment, i - segment), "", "", 0, none, none, none, nullptr);
        int end = i;
        while (end < n && !EndsLink(s[end])) ++end;
        const CString word(s + i, end - i);
        AddCell(row, word, word, "", 0, none, none, none, nullptr);
        // The matched prefix holds no ending character, so end lies at least four past i and the
        // loop always advances.
        segment = i = end;
    }
    // A line that is empty or ends in a link gets a cell with one space, so each row has a closing
    // text cell.
    const CString rest = segment < n ? CString(s + segment, n - segment) : CString(" ");
    AddCell(row, rest, "", "", 0, none, none, none, nullptr);
}

void CODTxtMov::GetPlainText(CString& out) const
{
    Guard guard(lock);
    out.Empty();
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r > 0)
            out += '\n';
        for (const CODTxtMovCell& cell : rows[r].cells) out += cell.text;
    }
}

// Writes the form ParseMarkup reads. Each value is followed by a space because GetAttribute needs
// one to find its end.
void CODTxtMov::GetMarkup(CString& out) const
{
    Guard guard(lock);
    out.Empty();
    static const char* const kAligns[] = {"Align = LEFT ", "Align = CENTER ", "Align = RIGHT "};
    for (const CODTxtMovRow& row : rows) {
        out += "<TR ";
        // Pos goes first whenever MovingPos is written: a reader takes the first "Pos" it finds.
        if (row.Pos != 0 || row.MovingPos != 0.0f)
            out.AppendFormat("Pos = %d ", row.Pos);
        if (row.MovingPos != 0.0f)
            out.AppendFormat("MovingPos = %f ", double(row.MovingPos));
        if (row.Align >= 0 && row.Align <= 2)
            out += kAligns[row.Align];
        out += ">";
        for (const CODTxtMovCell& cell : row.cells) {
            out += "<TD ";
            if (cell.Pos != 0)
                out.AppendFormat("Pos = %d ", cell.Pos);
            if (!cell.href.IsEmpty())
                out.AppendFormat("href = %s ", LPCSTR(cell.href));
            if (!cell.tooltip.IsEmpty())
                out.AppendFormat("ToolTip = %s ", LPCSTR(cell.tooltip));
            const COLORREF colours3[3] = {cell.TextColor, cell.FocusColor, cell.VisitedColor};
            const char* const names[3] = {"TextColor", "FocusColor", "VisitedColor"};
            for (int i = 0; i < 3; ++i)
                if (colours3[i] != COLORREF(-1))
                    out.AppendFormat("%s = %d,%d,%d ", names[i], GetRValue(colours3[i]), GetGValue(colours3[i]),
                                     GetBValue(colours3[i]));
            out += ">";
            out += cell.text;
            out += "</TD>";
        }
        out += "</TR>";
    }
}
