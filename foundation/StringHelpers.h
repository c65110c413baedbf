// Helpers over NUL-terminated byte strings of the ANSI code page: case-insensitive search,
// replace and insert, the span functions the INI parser cuts its lines with, and the
// tolerant number parsers. Portable; no Windows header.
// "No case" folds the ASCII letters only; bytes of 0x80 and above compare exactly, so the
// trail bytes of double-byte characters are never folded. Functions that change a text
// work in place and assume the caller's buffer has room for the result.
#pragma once
#include "KOBaseTypes.h"

#include <cstddef>
#include <string>

// Searching, replacing, inserting.
const char* StrSearchNoCase(const char* text, const char* pattern);  // NULL for an empty text or pattern
BOOL StrEqualNoCase(const char* a, const char* b);
BOOL StrReplaceFirstNoCase(char* text, const char* pattern, const char* replacement);
// Replace every occurrence, searching on behind each inserted replacement; TRUE when at
// least one was replaced. An empty pattern replaces nothing.
BOOL StrReplaceAllForward(char* text, const char* pattern, const char* replacement);
BOOL StrReplaceAllForwardNoCase(char* text, const char* pattern, const char* replacement);
BOOL StrInsertAt(char* text, int position, const char* insert);
// The replace cores over any search: the first occurrence, or every one searching on behind
// each inserted replacement (which is never searched again). FALSE when none was replaced,
// for an empty pattern and for a NULL replacement.
typedef const char* (*StrFindFn)(const char* text, const char* pattern);
BOOL StrReplaceFirstWith(char* text, const char* pattern, const char* replacement, StrFindFn find);
BOOL StrReplaceAllWith(char* text, const char* pattern, const char* replacement, StrFindFn find);
// The same searches on std::string and counted texts.
int StrIndexOfNoCase(const std::string& text, const char* pattern);  // index of the first, or -1
// Every occurrence, searching on behind each replacement; false when none was replaced.
bool StrReplaceAllNoCase(std::string& text, const char* pattern, const std::string& replacement);
// TRUE when the length bytes at text begin with prefix.
BOOL StrStartsNoCase(const char* text, size_t length, const char* prefix);
// The text with its ASCII capitals made small; other bytes stay as they are.
std::string StrLowerAscii(std::string text);

// Spans.
const char* StrSkipChar(const char* text, char c);
char* StrTrimRightChar(char* text, char c);
BOOL StrCharInSet(const char* set, char c);
const char* StrSkipSet(const char* text, const char* set);
char* StrTrimRightSet(char* text, const char* set);
char* StrCutAt(char* text, char c);
const char* StrSkipPast(const char* text, char c);
// Behind the first open byte (text itself for open 0), cut at the first close byte after it.
char* StrExtractAfter(char* text, char open, char close);
// The same, but NULL when close is nonzero and no close byte follows.
char* StrExtractBetween(char* text, char open, char close);

// Numbers: the one family of number readers. Each reads a prefix of its text (what follows the
// digits is ignored; no digits give 0) and never fails. How a value that does not fit ends
// is the caller's choice, by the reader it takes:
// - wrapping at 32 bits, as the stored forms that were written that way are read back:
//   ParseAtoi, ParseIntSkip, ParseIntAuto;
// - saturating (the largest or smallest value instead): ParseDecimal with SaturateToInt.
//   This is how the Windows C runtime documents atoi, atol and strtol.

// The C runtime's atoi: white space, an optional sign, decimal digits. Wraps.
int ParseAtoi(const char* text);
// Skips to the first decimal digit (a sign is lost); "0x" starts hexadecimal digits. Wraps.
int ParseIntSkip(const char* text);

// atol's reading (white space, an optional sign, decimal digits) bounded by end, never past
// it, saturated at plus or minus 2^62, with whether any digit was seen.
struct DecimalValue {
    int64_t value;
    bool hasDigits;
};
DecimalValue ParseDecimal(const char* begin, const char* end);
DecimalValue ParseDecimal(const char* text);  // up to the terminating zero
// The value held in an int: saturated at the int range.
int SaturateToInt(int64_t value);
// Hexadecimal digits after a "0x" or "0X" that opens the text, else ParseAtoi. Wraps.
int ParseIntAuto(const char* text);
// ParseDecimal of a whole text held in an int, saturated: atoi as the Windows runtime does it.
int ParseIntSaturating(const char* text);
