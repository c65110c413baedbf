// Reading the link mark-up of a hyperlink static's text.
#include "LinkText.h"

#include "StringHelpers.h"

#include <cstring>

namespace {

bool StartsNoCase(const char* text, int length, int pos, const char* word)
{
    return pos <= length && StrStartsNoCase(text + pos, size_t(length - pos), word);
}

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

bool EndsAddress(unsigned char c) { return c <= ' ' || c == '"' || c == ',' || c == ')' || c >= 0x80; }

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

int FindNoCaseFrom(const char* text, int length, int pos, const char* word)
{
    for (int i = pos; i < length; ++i)
        if (StartsNoCase(text, length, i, word))
            return i;
    return -1;
}

int AddressEnd(const char* text, int length, int pos)
{
    while (pos < length && !EndsAddress(static_cast<unsigned char>(text[pos]))) ++pos;
    return pos;
}

bool StartsWebAddress(const char* text, int length, int pos)
{
    return StartsNoCase(text, length, pos, "www.") || StartsNoCase(text, length, pos, "http://");
}

}  // namespace

LinkUnit ReadLinkUnit(const char* text, int length, int pos, int* next)
{
    LinkUnit unit;
    unit.start = pos;
    if (IsBreak(text[pos])) {
        unit.kind = LinkUnit::LineBreak;
        ++pos;
        if (pos < length && IsBreak(text[pos]))
            ++pos;
        *next = pos;
        return unit;
    }
    if (text[pos] == '\\' && pos + 1 < length && text[pos + 1] == 'n') {
        unit.kind = LinkUnit::LineBreak;
        *next = pos + 2;
        return unit;
    }
    if (StartsNoCase(text, length, pos, "</a>")) {
        unit.kind = LinkUnit::Hidden;
        *next = pos + 4;
        return unit;
    }
    const int tag = int(std::strlen("<A href=\""));
    if (StartsNoCase(text, length, pos, "<A href=\"") && StartsWebAddress(text, length, pos + tag)) {
        const int addressStart = pos + tag;
        const int addressEnd = AddressEnd(text, length, addressStart);
        const int labelStart = addressEnd + 2 < length ? addressEnd + 2 : length;
        const int close = FindNoCaseFrom(text, length, labelStart, "</a>");
        const int labelEnd = close >= 0 ? close : length;
        unit.kind = LinkUnit::Link;
        unit.start = labelStart;
        unit.length = labelEnd - labelStart;
        unit.address.assign(text + addressStart, size_t(addressEnd - addressStart));
        *next = labelEnd;
        return unit;
    }
    if (StartsWebAddress(text, length, pos)) {
        const int end = AddressEnd(text, length, pos);
        unit.kind = LinkUnit::Link;
        unit.length = end - pos;
        unit.address.assign(text + pos, size_t(end - pos));
        *next = end;
        return unit;
    }
    unit.length = (IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < length) ? 2 : 1;
    *next = pos + unit.length;
    return unit;
}

std::vector<LinkUnit> ParseLinkText(const char* text, int length)
{
    std::vector<LinkUnit> units;
    for (int pos = 0; pos < length;) {
        int next = pos + 1;
        units.push_back(ReadLinkUnit(text, length, pos, &next));
        pos = next > pos ? next : pos + 1;
    }
    return units;
}
