// The mark-up of a hyperlink static's text: line breaks, tagged links <A href="...">label</a>
// and bare links (www. / http://), read into units that are drawn one by one. Texts are
// GBK bytes. Portable: no Windows header.
#pragma once
#include <string>
#include <vector>

struct LinkUnit {
    enum Kind { Character, LineBreak, Link, Hidden };
    Kind kind = Character;
    int start = 0;  // the bytes drawn: text[start, start + length)
    int length = 0;
    std::string address;  // links only
};

// The unit at pos (pos < length); next receives the position after it.
LinkUnit ReadLinkUnit(const char* text, int length, int pos, int* next);
// Every unit of the text, in order.
std::vector<LinkUnit> ParseLinkText(const char* text, int length);
