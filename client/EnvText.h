// Text helpers of the client environment: the last-substring search, the numbers and colours
// of skin values, the port-80 table's path. Case-blind search and replacement are the
// foundation's (StringHelpers.h). Portable: no Windows header.
#pragma once
#include <cstdint>
#include <string>

#include "StringHelpers.h"

// Index of the last occurrence of pattern at or after start, or -1.
int FindLastSubstring(const char* text, const char* pattern, int start);
// A skin colour value as the skinned dialogs write it: "" gives fallback; one character its
// integer; without a comma a number holding red in bits 16-23, green 8-15, blue 0-7; with
// commas "r,g,b" (missing parts 0). The result is a Windows colour value (red in the low byte).
uint32_t ParseSkinColor(const char* text, uint32_t fallback);
// "a" or "a,b": sets first (and second after a comma); an empty text sets nothing.
void ParseSkinPair(const char* text, int* first, int* second);
// Where the port-80 table lies for a program in folder: "<x>\Share\LangRsc.ini" with x the
// part before the folder's last "\share" (matched in lower case, not at position 0), else
// the part before its last backslash (the sibling Share folder).
std::string ProgramLangRscPath(const std::string& folder);
