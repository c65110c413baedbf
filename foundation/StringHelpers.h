// Helpers over NUL-terminated byte strings of the ANSI code page: case-insensitive search,
// replace and insert, the span functions the INI parser cuts its lines with, and the
// tolerant number parsers. Portable; no Windows header.
// "No case" folds the ASCII letters only; bytes of 0x80 and above compare exactly, so the
// trail bytes of double-byte characters are never folded. Functions that change a text
// work in place and assume the caller's buffer has room for the result.
#pragma once
#include "KOBaseTypes.h"

// Searching, replacing, inserting.
const char* StrSearchNoCase(const char* text, const char* pattern);  // NULL for an empty text or pattern
BOOL StrEqualNoCase(const char* a, const char* b);
BOOL StrReplaceFirstNoCase(char* text, const char* pattern, const char* replacement);
// Replace every occurrence, searching on behind each inserted replacement; TRUE when at
// least one was replaced. An empty pattern replaces nothing.
BOOL StrReplaceAllForward(char* text, const char* pattern, const char* replacement);
BOOL StrReplaceAllForwardNoCase(char* text, const char* pattern, const char* replacement);
BOOL StrInsertAt(char* text, int position, const char* insert);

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

// Numbers; overflow wraps at 32 bits.
// The C runtime's atoi: white space, an optional sign, decimal digits.
int ParseAtoi(const char* text);
// Skips to the first decimal digit (a sign is lost); "0x" starts hexadecimal digits.
int ParseIntSkip(const char* text);
