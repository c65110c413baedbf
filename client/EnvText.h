// Text helpers of the client environment: substring search, case-blind replacement, the
// numbers and colours of skin values. Portable: no Windows header.
#pragma once
#include <cstdint>
#include <string>

// Index of the last occurrence of pattern at or after start, or -1.
int FindLastSubstring(const char* text, const char* pattern, int start);
// Index of the first occurrence of pattern compared without regard to (ASCII) case, or -1.
int FindNoCase(const std::string& text, const char* pattern);
// Replaces every occurrence of pattern, found without regard to case; false when none was.
bool ReplaceAllNoCase(std::string& text, const char* pattern, const std::string& replacement);
// Hexadecimal after "0x" or "0X", else decimal; leading blanks skipped, stops at the first
// character that is not a digit of its base.
long ParseIntAuto(const char* text);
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
