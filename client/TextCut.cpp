// Whole-character copies into fixed fields (TextCut.h).
#include "TextCut.h"

#include <cstring>

// Counts whole characters before copying: with size 4, two single bytes and a double-byte
// character give n = 2, because 2 + 2 exceeds 3.
size_t CopyWholeCharacters(char* field, size_t size, std::string_view text)
{
    if (!field || size == 0) return 0;
    size_t n = 0;
    while (n < text.size() && text[n] != '\0') {
        const size_t step = ::IsDBCSLeadByte(BYTE(text[n])) ? 2 : 1;
        if (n + step > size - 1 || n + step > text.size()) break;
        n += step;
    }
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
    return n;
}
