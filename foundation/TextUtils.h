// The utility module's text helpers: a windowed case-insensitive search and the replace
// family, splitting, validators for names and short texts, number and token readers, hex
// text, IPv4 text, path cutting and the hook slots. Portable; no Windows header. Texts are
// NUL-terminated bytes of the ANSI code page (GBK: a byte of 0x81 to 0xFE leads a double-byte
// character); functions that change a text work in place in a buffer the caller made large
// enough.
#pragma once
#include "KOBaseTypes.h"

#include <cstddef>

// The first occurrence of pattern, compared without case on the first 1023 bytes of each: an
// occurrence further on is not found. NULL for none or a NULL argument.
char* StrFindNoCase(const char* text, const char* pattern);
// The first case-sensitive occurrence replaced; FALSE for none, an empty pattern or a NULL
// replacement.
BOOL StrReplaceFirst(char* text, const char* pattern, const char* replacement);
// Every occurrence replaced once, found through StrFindNoCase, searching on behind each
// inserted replacement; FALSE when none was found.
BOOL StrReplaceAll(char* text, const char* pattern, const char* replacement);
// Replaces until no case-sensitive occurrence is left, also those that replacements formed.
// A replacement that holds the pattern would never end: then every occurrence is replaced
// once. TRUE when anything was replaced.
BOOL StrReplaceAllCase(char* text, const char* pattern, const char* replacement);
// StrReplaceAll again and again until nothing is replaced (one pass when the replacement holds
// the pattern, without case). TRUE when the first pass replaced anything.
BOOL StrReplaceAllRepeat(char* text, const char* pattern, const char* replacement);

// Splits text at separator into count buffers (char*) that follow; fields past count are
// dropped. Returns the number of fields; 0 for count 0 or a text longer than 4094 bytes.
int SplitString(char separator, const char* text, int count, ...);
BOOL ReplaceQuotes(char* text);  // apostrophes to blanks; TRUE when any; FALSE for ""
BOOL ReplaceTabs(char* text);    // tabs to blanks; TRUE when any
// Display width: 1 per byte below 0x80, 2 per double-byte character.
int TextWidth(const char* text);
BOOL IsHighByte(BYTE c);

// 2 to 19 bytes of ASCII letters, digits and _~*!%#^.-@.
BOOL IsValidName(const char* text);
// Fewer than 20 bytes, none below 0x20 nor an apostrophe, no lone lead byte at the end.
BOOL IsValidText(const char* text);
// Control bytes to blanks, cut so that text and terminator fit maxLen bytes (never inside a
// double-byte character); FALSE at an apostrophe, otherwise whether the text counted at least
// minLen bytes.
BOOL ClampText(char* text, int minLen, int maxLen);
BOOL IsShortAscii(const char* text);        // at most 15 bytes of 0x20..0x7F, no apostrophe
BOOL IsShortAsciiOrWide(const char* text);  // or a first byte of 0x80 and above

// Skips to the first decimal digit (a sign is lost); "0x" starts hexadecimal. Wraps.
int ParseIntLoose(const char* text);
// One number of a blank- or comma-separated list: value = atoi of it, and the position of the
// next number is returned (the terminator at the end); NULL, value untouched, for NULL or "".
const char* ParseNextInt(const char* text, int* value);
// The same, but an empty text is returned as it is, and the result is the separator that
// ends the number.
const char* ParseIntToken(const char* text, int* value);
// The next token (bytes other than 0x01..0x20 and ',') into out, at most size - 1 bytes
// (size 0: no limit); returns the position of the token after it.
const char* CopyNextToken(const char* text, char* out, int size);
DWORD RoundToU32(const double* value);           // rounded, 0 below 0.5 and for NaN, saturated
int CompareU32(const DWORD* a, const DWORD* b);  // *a - *b in 32 bits

void HexEncode(char* out, const void* data, int n);  // "%02X" per byte
BYTE HexDigitValue(char c);                          // 0 for a byte that is no digit
// n hex digits to n / 2 bytes; FALSE, out untouched, for an odd n or a non-digit.
BOOL HexDecode(void* out, const char* hex, int n);

// IPv4 text. Network order: the address's bytes in memory are its four numbers in reading order.
int FormatIpNet(DWORD address, char* buffer);
// Host order: the first part is the most significant byte.
char* FormatIpHost(DWORD address, char* buffer);
// Up to four dotted parts, each taken modulo 256, missing parts 0; 0 when a comma comes first.
DWORD ParseIpHost(const char* text);

// Cuts a path at its last '\\' or ':' (to the folder), or keeps what follows it (the file
// name). A text with neither stays as it is. FALSE only for NULL.
BOOL CutPathToFolder(char* path);
BOOL CutPathToFileName(char* path);

// Four hook slots, empty until a caller fills them; a call through an empty slot gives FALSE,
// otherwise the low byte of the hook's result.
typedef int (*Hook2)(DWORD a, DWORD b);
typedef int (*Hook3)(DWORD a, DWORD b, DWORD c);
void SetHooks(Hook2 a2, Hook2 b2, Hook3 a3, Hook3 b3);
BOOL HookCall2A(DWORD a, DWORD b);
BOOL HookCall2B(DWORD a, DWORD b);
BOOL HookCall3A(DWORD a, DWORD b, DWORD c);
BOOL HookCall3B(DWORD a, DWORD b, DWORD c);
void NoOperation();

// Copies at most destSize - 1 bytes of source into dest (destSize at least 1; always
// NUL-terminated), never ending inside a double-byte character. Returns the bytes copied.
size_t CopyWholeCharacters(char* dest, size_t destSize, const char* source);
