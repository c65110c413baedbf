// The skin value splitters. Their log records carry the source stdafx, where the game keeps
// its common helpers.
#include "SkinValues.h"

#include "GameLog.h"
#include "IniFile.h"
#include "StringHelpers.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// atol of one piece after cutting spaces and tabs from both ends, saturated as the Windows
// runtime's atol is.
long PieceValue(const char* begin, const char* end)
{
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
    return SaturateToInt(ParseDecimal(begin, end).value);
}

}  // namespace

int ParseIntList(const char* text, RECT* rect, char separator)
{
    if (!text) {
        WriteErrorLog("DG_ERROR", "stdafx", 189, "VC.Net?");
        return 0;
    }
    long values[4] = {};
    int count = 0;
    const char* piece = text;
    while (count < 4) {
        const char* end = strchr(piece, separator);
        if (!end)
            end = piece + strlen(piece);
        values[count++] = PieceValue(piece, end);
        if (!*end)
            break;
        piece = end + 1;
    }
    if (count != 4)
        WriteErrorLog("DG_ERROR", "stdafx", 221, "VC.Net?");
    if (rect) {
        // Sums in 64 bits: a skin value near the limit must not overflow.
        rect->left = values[0];
        rect->top = values[1];
        rect->right = static_cast<LONG>(static_cast<long long>(values[0]) + values[2]);
        rect->bottom = static_cast<LONG>(static_cast<long long>(values[1]) + values[3]);
    }
    return count;
}

void SplitImageSpec(const char* text, char* fileName, size_t fileNameSize, RECT* rect, char separator)
{
    if (!fileName || fileNameSize == 0)
        return;
    fileName[0] = '\0';
    if (!text)
        return;
    const char* cut = strchr(text, separator);
    size_t nameLength = cut ? static_cast<size_t>(cut - text) : strlen(text);
    if (nameLength >= fileNameSize)
        nameLength = fileNameSize - 1;
    memcpy(fileName, text, nameLength);
    fileName[nameLength] = '\0';
    if (cut && rect)
        ParseIntList(cut + 1, rect, ',');
}

std::string SkinValue(CIniFile* ini, const char* section, const char* key, const char* def)
{
    char buffer[MAX_PATH] = {};
    if (ini)
        ini->GetString(section, key, def, buffer, sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}
