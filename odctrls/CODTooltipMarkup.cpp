// The tooltip's mark-up, read left to right in one pass that measures (recording each line's
// width and height) or draws (with the recorded lines). Runs of text end at '<', TAB, line
// feed or the end ("<<" is a literal '<', as is a last '<'; CR is dropped). A tag is
// '<' name ['=' value] [attribute '=' value ...] '>', "/name" closing; names compare without
// case; numbers are read with strtoul base 0. TAB acts as <t>, line feed as <br>; the end of
// the text closes the line as <br> does. Lines end only at breaks. Every read is bounded by
// the text's length, so cut-off mark-up ends where the text ends.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "CODTooltip.h"
#include "GdiHandles.h"
#include "ODCtrlLib.h"

namespace {

struct Tag {
    std::string name;
    bool closing = false;
    bool hasValue = false;
    std::string value;
    std::string attributeNames[3];
    std::string attributeValues[3];
    bool attributeSet[3] = {};
};

bool IsSkipped(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// Reads one tag from s[p] == '<'; p ends behind it (or at the end of the text).
Tag ReadTag(const std::string& s, size_t& p)
{
    const size_t n = s.size();
    Tag tag;
    ++p;
    while (p < n && (s[p] == ' ' || s[p] == '\r')) ++p;
    if (p < n && (s[p] == '\t' || s[p] == '\n')) {
        tag.name = s[p] == '\t' ? "t" : "br";
        ++p;
    } else {
        while (p < n && s[p] != ' ' && s[p] != '=' && s[p] != '>') {
            if (!IsSkipped(s[p]))
                tag.name += s[p];
            ++p;
        }
        if (p < n && s[p] == ' ')
            ++p;
    }
    if (!tag.name.empty() && tag.name[0] == '/') {
        tag.closing = true;
        tag.name.erase(0, 1);
    }
    auto readValue = [&](std::string& out) {
        while (p < n && (s[p] == ' ' || IsSkipped(s[p]))) ++p;
        if (p >= n || s[p] != '=')
            return false;
        ++p;
        while (p < n && (s[p] == ' ' || IsSkipped(s[p]))) ++p;
        while (p < n && s[p] != ' ' && s[p] != '>') {
            if (!IsSkipped(s[p]))
                out += s[p];
            ++p;
        }
        if (p < n && s[p] == ' ')
            ++p;
        return true;
    };
    tag.hasValue = readValue(tag.value);
    for (int i = 0; i < 3; ++i) {
        while (p < n && s[p] == ' ') ++p;
        if (p >= n || s[p] == '>')
            break;
        std::string name;
        while (p < n && s[p] != ' ' && s[p] != '=' && s[p] != '>') name += s[p++];
        tag.attributeNames[i] = name;
        tag.attributeSet[i] = readValue(tag.attributeValues[i]);
    }
    while (p < n) {
        const char c = s[p++];
        if (c == '>' || c == '\t' || c == '\n')
            break;
    }
    return tag;
}

unsigned long Number(const std::string& value, unsigned long fallback)
{
    return value.empty() ? fallback : strtoul(value.c_str(), nullptr, 0);
}

// The br and t counts of a text may be any 32-bit number. What they add is cut where the text
// would already lie past any window (the 16-bit coordinate range from the text's start), so
// that neither the position nor the measured size can overflow.
constexpr long long kMaxTextExtent = 32767;
int AdvancedBy(int position, int origin, long long step)
{
    const long long limit = std::max<long long>(origin + kMaxTextExtent, position);
    return int(std::min<long long>(position + step, limit));
}

// The tag's attributes by name, in the order given; an unknown name stops the reading.
void ReadAttributes(const Tag& tag, const char* const* names, int count, unsigned long* values)
{
    for (int i = 0; i < 3; ++i) {
        if (tag.attributeNames[i].empty())
            return;
        int which = -1;
        for (int k = 0; k < count; ++k)
            if (_stricmp(tag.attributeNames[i].c_str(), names[k]) == 0)
                which = k;
        if (which < 0)
            return;
        values[which] = Number(tag.attributeValues[i], values[which]);
    }
}

bool Is(const Tag& tag, const char* name) { return _stricmp(tag.name.c_str(), name) == 0; }

// Whether s[p] opens a tag: '<' with more than another '<' behind it, a TAB or a line feed.
bool StartsTag(const std::string& s, size_t p)
{
    const char c = s[p];
    return c == '\t' || c == '\n' || (c == '<' && p + 1 < s.size() && s[p + 1] != '<');
}

// The tag that starts at s[p]; a TAB stands for <t> and a line feed for <br>.
Tag ReadElement(const std::string& s, size_t& p)
{
    if (s[p] != '\t' && s[p] != '\n')
        return ReadTag(s, p);
    Tag tag;
    tag.name = s[p] == '\t' ? "t" : "br";
    ++p;
    return tag;
}

// A run of text from s[p], up to the next tag, TAB, line feed or the end; "<<" and a last '<'
// give a '<', CR is dropped.
std::string ReadRun(const std::string& s, size_t& p)
{
    const size_t n = s.size();
    std::string run;
    while (p < n) {
        const char d = s[p];
        if (d == '\t' || d == '\n')
            break;
        if (d == '<') {
            if (p + 1 < n && s[p + 1] == '<') {
                run += '<';
                p += 2;
                continue;
            }
            if (p + 1 < n)
                break;
            run += '<';  // a last '<' is literal
            ++p;
            continue;
        }
        if (d != '\r')
            run += d;
        ++p;
    }
    return run;
}

}  // namespace

void CODTooltip::AddNamedImage(const CString& name, UINT resourceId, BYTE kind, COLORREF maskColor)
{
    if (!name.IsEmpty() && resourceId != 0 && kind < 3)
        namedImages.push_back(ODNamedImage{name, resourceId, kind, maskColor});
}

int CODTooltip::FindNamedImage(LPCSTR name) const
{
    if (!name)
        return -1;
    for (size_t i = 0; i < namedImages.size(); ++i)
        if (namedImages[i].name.CompareNoCase(name) == 0)
            return int(i);
    return -1;
}

int CODTooltip::FindNamedImageById(UINT id) const
{
    for (size_t i = 0; i < namedImages.size(); ++i)
        if (namedImages[i].resourceId == id)
            return int(i);
    return -1;
}

int CODTooltip::RemoveNamedImage(int index)
{
    if (index >= 0 && index < int(namedImages.size()))
        namedImages.erase(namedImages.begin() + index);
    return int(namedImages.size());
}

int CODTooltip::SetImageList(HBITMAP bitmap, int cx, int cy, int initialCount, COLORREF mask)
{
    imageList.DeleteImageList();
    imageCell = SIZE{0, 0};
    if (!imageList.Create(cx, cy, ILC_COLOR32 | ILC_MASK, initialCount, 1))
        return -1;
    imageCell = SIZE{cx, cy};
    return bitmap ? ImageList_AddMasked(imageList, bitmap, mask) : -1;
}

int CODTooltip::SetImageList(UINT bitmapId, int cx, int cy, int initialCount, COLORREF mask)
{
    GdiObject<HBITMAP> bitmap(
        HBITMAP(LoadImageA(ODGetResourceInstance(), MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, 0)));
    return SetImageList(bitmap.Get(), cx, cy, initialCount, mask);
}

CImageList* CODTooltip::GetImageList(SIZE* cell)
{
    if (cell)
        *cell = imageCell;
    return &imageList;
}

namespace {

// One inline image: its size, and its drawing with the bottom at `bottom` (or the top at y).
struct InlineImage {
    enum Kind { kNone, kIcon, kBitmap, kList } kind = kNone;
    HICON icon = nullptr;
    GdiObject<HBITMAP> bitmap;
    bool masked = false;
    COLORREF mask = 0;
    int listIndex = 0;
    SIZE size = {0, 0};
    SIZE bitmapSize = {0, 0};

    ~InlineImage()
    {
        if (icon)
            DestroyIcon(icon);
    }
    void LoadIcon(UINT id, int cx, int cy)
    {
        if (!id)
            return;
        icon = HICON(LoadImageA(ODGetResourceInstance(), MAKEINTRESOURCEA(id), IMAGE_ICON, cx, cy, 0));
        if (icon) {
            kind = kIcon;
            size = ODGetIconSize(icon);
        }
    }
    void LoadBitmap(UINT id, bool withMask, COLORREF maskColour, int cx, int cy)
    {
        if (!id)
            return;
        bitmap.Reset(HBITMAP(LoadImageA(ODGetResourceInstance(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0)));
        BITMAP info = {};
        if (!bitmap.Get() || !GetObjectA(bitmap.Get(), sizeof info, &info))
            return;
        kind = kBitmap;
        masked = withMask;
        mask = maskColour;
        bitmapSize = SIZE{info.bmWidth, info.bmHeight};
        size = SIZE{cx ? cx : info.bmWidth, cy ? cy : info.bmHeight};
    }
    void Draw(HDC dc, HIMAGELIST list, int x, int top, int bottom) const
    {
        switch (kind) {
        case kIcon: CDC::FromHandle(dc)->DrawState(CPoint(x, bottom - size.cy), CSize(size), icon, DSS_NORMAL); break;
        case kBitmap: DrawBitmap(dc, x, bottom - size.cy); break;
        case kList: ImageList_Draw(list, listIndex, dc, x, top, ILD_TRANSPARENT); break;
        default: break;
        }
    }
    void DrawBitmap(HDC dc, int x, int y) const
    {
        if (masked) {
            HIMAGELIST one = ImageList_Create(bitmapSize.cx, bitmapSize.cy, ILC_COLOR32 | ILC_MASK, 1, 1);
            if (one) {
                ImageList_AddMasked(one, bitmap.Get(), mask);
                ImageList_Draw(one, 0, dc, x, y, ILD_TRANSPARENT);
                ImageList_Destroy(one);
            }
            return;
        }
        MemoryDC source(dc, bitmap.Get());
        if (size.cx != bitmapSize.cx || size.cy != bitmapSize.cy)
            StretchBlt(dc, x, y, size.cx, size.cy, source, 0, 0, bitmapSize.cx, bitmapSize.cy, SRCCOPY);
        else
            BitBlt(dc, x, y, size.cx, size.cy, source, 0, 0, SRCCOPY);
    }
};

// What the mark-up reads of its tooltip, and the line records that measuring writes and
// drawing reads.
struct MarkupTooltip {
    const CODTooltip& owner;
    const std::vector<ODNamedImage>& namedImages;
    const LOGFONTA& font;
    const COLORREF* colours;  // CODTooltip::kColourCount entries
    const CImageList& imageList;
    SIZE imageCell;
    std::vector<UINT>& lineWidths;
    std::vector<UINT>& lineHeights;
};

// One pass of the mark-up over a DC: the pen position, the line and its height, the font
// built from the open b, i, u and s tags, and the colours in the DC. Measuring records each
// line's width and height; drawing aligns and places each line by the recorded ones. The DC's
// own font comes back when the layout goes.
class MarkupLayout {
public:
    MarkupLayout(CDC& dc, RECT r, bool measure, const MarkupTooltip& tip);
    void Apply(const Tag& tag);
    void Text(const std::string& run);
    // Closes the last line; the size of all lines.
    SIZE Finish();

private:
    // The height of line l: the one growing while measuring, the recorded one while drawing.
    int Recorded(int l) const;
    void AlignLine();
    void Emphasis(const Tag& tag);
    void RebuildFont();
    void Colour(const Tag& tag);
    void BreakLines(unsigned long count);
    void Tab(unsigned long count);
    void Rule(const Tag& tag);
    void Image(const Tag& tag);
    void Place(const InlineImage& image);

    CDC& dc;
    const RECT r;
    const bool measure;
    const MarkupTooltip tip;
    LOGFONTA working;
    GdiObject<HFONT> current;
    // Made with the first font that could be made, so it holds the DC's own font; declared after
    // current, so that font is back before current goes.
    std::optional<SelectedObject> fontSelection;
    int fontHeight = 0;  // of the base font: a line without text or images is this high
    int averageWidth = 1;
    int x, y, line = 0, widest = 0, align = 0;
    int lineHeight = 0;
    bool startOfLine = true;
    std::vector<int> percents;
};

MarkupLayout::MarkupLayout(CDC& dc, RECT r, bool measure, const MarkupTooltip& tip)
    : dc(dc), r(r), measure(measure), tip(tip), working(tip.font), x(r.left), y(r.top), percents(1, 0)
{
    RebuildFont();
    TEXTMETRICA metrics = {};
    dc.GetTextMetrics(&metrics);
    fontHeight = metrics.tmHeight;
    averageWidth = std::max<int>(metrics.tmAveCharWidth, 1);  // a font without width still has tab stops
    lineHeight = measure ? fontHeight : (tip.lineHeights.empty() ? fontHeight : int(tip.lineHeights[0]));
}

void MarkupLayout::Apply(const Tag& tag)
{
    if (Is(tag, "b") || Is(tag, "i") || Is(tag, "u") || Is(tag, "s"))
        Emphasis(tag);
    else if (Is(tag, "ct") || Is(tag, "cti") || Is(tag, "cb") || Is(tag, "cbi"))
        Colour(tag);
    else if (Is(tag, "br"))
        BreakLines(Number(tag.value, 1));
    else if (Is(tag, "t"))
        Tab(Number(tag.value, 1));
    else if (Is(tag, "al") || Is(tag, "al_l"))
        align = 0;
    else if (Is(tag, "al_c"))
        align = 1;
    else if (Is(tag, "al_r"))
        align = 2;
    else if (Is(tag, "hr"))
        Rule(tag);
    else if (Is(tag, "img") || Is(tag, "icon") || Is(tag, "bmp") || Is(tag, "ilst"))
        Image(tag);
}

void MarkupLayout::Text(const std::string& run)
{
    if (run.empty())
        return;
    AlignLine();
    SIZE extent = {};
    GetTextExtentPoint32A(dc, run.data(), int(run.size()), &extent);
    if (measure)
        lineHeight = std::max(lineHeight, int(extent.cy));
    else
        dc.TextOut(x, y + Recorded(line) - fontHeight, run.data(), int(run.size()));
    x += extent.cx;
}

SIZE MarkupLayout::Finish()
{
    BreakLines(1);
    if (measure)
        for (size_t i = 0; i < tip.lineWidths.size() && i < percents.size(); ++i)
            if (percents[i] != 0)
                tip.lineWidths[i] += UINT(MulDiv(percents[i], widest, 100));
    return SIZE{widest, y - r.top};
}

int MarkupLayout::Recorded(int l) const
{
    if (measure)
        return lineHeight;
    return l < int(tip.lineHeights.size()) ? int(tip.lineHeights[size_t(l)]) : fontHeight;
}

void MarkupLayout::AlignLine()
{
    if (!startOfLine)
        return;
    startOfLine = false;
    if (measure || line >= int(tip.lineWidths.size()))
        return;
    const int width = int(tip.lineWidths[size_t(line)]);
    if (align == 1)
        x = r.left + (r.right - r.left - width) / 2;
    else if (align == 2)
        x = r.right - width;
}

void MarkupLayout::Emphasis(const Tag& tag)
{
    if (Is(tag, "b")) {
        working.lfWeight = tag.closing ? tip.font.lfWeight : std::min<LONG>(2 * tip.font.lfWeight, 900);
    } else {
        BYTE& flag = Is(tag, "i") ? working.lfItalic : Is(tag, "u") ? working.lfUnderline : working.lfStrikeOut;
        flag = tag.closing ? 0 : 1;
    }
    RebuildFont();
}

// A font made from working replaces the current one, which is deselected before it is deleted.
// When none can be made the current font stays selected, and the text goes on in it.
void MarkupLayout::RebuildFont()
{
    const HFONT made = CreateFontIndirectA(&working);
    if (!made)
        return;
    if (fontSelection && fontSelection->Ready())
        ::SelectObject(dc, made);
    else
        fontSelection.emplace(dc, made);
    current.Reset(made);
}

void MarkupLayout::Colour(const Tag& tag)
{
    if (measure)
        return;  // colours take no room: the measuring pass leaves the DC's colours alone
    const COLORREF* colours = tip.colours;
    if (Is(tag, "ct")) {
        dc.SetTextColor(COLORREF(Number(tag.value, colours[16])));
    } else if (Is(tag, "cti")) {
        const unsigned long index = Number(tag.value, 16);
        if (index < CODTooltip::kColourCount)
            dc.SetTextColor(colours[index]);
    } else {
        COLORREF colour = colours[17];
        if (Is(tag, "cb")) {
            colour = COLORREF(Number(tag.value, colours[17]));
        } else {
            const unsigned long index = Number(tag.value, 17);
            if (index >= CODTooltip::kColourCount)
                return;
            colour = colours[index];
        }
        dc.SetBkColor(colour);
        dc.SetBkMode(tag.closing ? TRANSPARENT : OPAQUE);
    }
}

void MarkupLayout::BreakLines(unsigned long count)
{
    if (count == 0)
        count = 1;
    const int width = x - r.left;
    widest = std::max(widest, width);
    if (measure) {
        tip.lineWidths.push_back(UINT(std::max(width, 0)));
        tip.lineHeights.push_back(UINT(lineHeight));
    }
    y = AdvancedBy(y, r.top, static_cast<long long>(Recorded(line)) * static_cast<long long>(count));
    line += 1;
    percents.push_back(0);
    x = r.left;
    startOfLine = true;
    lineHeight = fontHeight;
}

// Tab stops every four average character widths; the first of count reaches the next stop.
void MarkupLayout::Tab(unsigned long count)
{
    if (count == 0)
        count = 1;
    const int tab = 4 * averageWidth;
    const int rest = (x - r.left) % tab;
    if (rest != 0) {
        x += tab - rest;
        --count;
    }
    x = AdvancedBy(x, r.left, static_cast<long long>(count) * tab);
}

// A rule of a width in pixels, or in percent of the area (measured as a share of the widest
// line), through the middle of the line.
void MarkupLayout::Rule(const Tag& tag)
{
    const bool percent = !tag.value.empty() && tag.value.back() == '%';
    const int amount = int(Number(tag.value, 100));
    int w = amount;
    if (percent && measure) {
        percents[size_t(line)] += amount;
        w = 0;
    } else if (percent) {
        w = MulDiv(r.right - r.left, amount, 100);
    }
    if (!measure) {
        CPen pen(PS_SOLID, 1, dc.GetTextColor());
        SelectedObject selection(dc, pen.GetSafeHandle());
        const int mid = y + Recorded(line) / 2;
        dc.MoveTo(x, mid);
        dc.LineTo(x + w, mid);
    }
    x += w;
}

void MarkupLayout::Image(const Tag& tag)
{
    InlineImage image;
    if (Is(tag, "ilst")) {
        const unsigned long index = Number(tag.value, 0);
        if (tip.imageList.GetSafeHandle() && index < unsigned(tip.imageList.GetImageCount())) {
            image.kind = InlineImage::kList;
            image.listIndex = int(index);
            image.size = tip.imageCell;
        }
    } else if (Is(tag, "bmp")) {
        static const char* const names[3] = {"mask", "cx", "cy"};
        unsigned long values[3] = {0xFF00FF, 0, 0};
        ReadAttributes(tag, names, 3, values);
        const bool masked = _stricmp(tag.attributeNames[0].c_str(), "mask") == 0 ||
                            _stricmp(tag.attributeNames[1].c_str(), "mask") == 0 ||
                            _stricmp(tag.attributeNames[2].c_str(), "mask") == 0;
        image.LoadBitmap(UINT(Number(tag.value, 0)), masked, COLORREF(values[0]), int(values[1]), int(values[2]));
    } else {
        static const char* const names[2] = {"cx", "cy"};
        unsigned long values[2] = {0, 0};
        ReadAttributes(tag, names, 2, values);
        if (Is(tag, "icon")) {
            image.LoadIcon(UINT(Number(tag.value, 0)), int(values[0]), int(values[1]));
        } else if (const int named = tip.owner.FindNamedImage(tag.value.c_str()); named >= 0) {
            const ODNamedImage& entry = tip.namedImages[size_t(named)];
            if (entry.kind == 0)
                image.LoadIcon(entry.resourceId, int(values[0]), int(values[1]));
            else
                image.LoadBitmap(entry.resourceId, entry.kind == 2, entry.maskColor, int(values[0]), int(values[1]));
        }
    }
    Place(image);
}

void MarkupLayout::Place(const InlineImage& image)
{
    AlignLine();
    if (measure)
        lineHeight = std::max(lineHeight, int(image.size.cy));
    else
        image.Draw(dc, tip.imageList, x, y, y + Recorded(line));
    x += image.size.cx;
}

}  // namespace

SIZE CODTooltip::DrawMarkup(CDC* dc, RECT r, const CString& markup, BOOL measure)
{
    if (measure) {
        lineWidths.clear();
        lineHeights.clear();
    }
    if (!dc || markup.IsEmpty())
        return SIZE{0, 0};
    const std::string s = markup.str();
    MarkupLayout layout(
        *dc, r, measure != FALSE,
        MarkupTooltip{*this, namedImages, font, colours, imageList, imageCell, lineWidths, lineHeights});
    size_t p = 0;
    while (p < s.size()) {
        if (StartsTag(s, p))
            layout.Apply(ReadElement(s, p));
        else
            layout.Text(ReadRun(s, p));
    }
    return layout.Finish();
}
