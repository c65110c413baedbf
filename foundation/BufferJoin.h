// Joining fragments of data into blocks, appending fragments to caller-owned growing blocks, and
// readers that take values from a buffer cursor. Portable; no Windows header.
// A fragment is a length and a pointer; a negative length stands for the length of the
// pointer's NUL-terminated text counted with its terminator.
#pragma once
#include "KOBaseTypes.h"

// (length, pointer) pairs ended by a length of 0. Returns a new block holding the fragments in
// order and stores its length in *size; NULL when memory runs out. The caller frees the
// block with free().
BYTE* ConcatToNewBuffer(int* size, ...);
// Copies the fragments one after another into dest, which must be large enough; returns the
// number of bytes copied.
int ConcatIntoBuffer(void* dest, ...);

// Append fragments behind the used bytes of *block (a malloc block owned by the caller), which
// grows to used + total + growth bytes when it is too small. FALSE, block unchanged, when
// memory runs out.
BOOL BufAppend1(BYTE** block, DWORD* used, DWORD* capacity, const void* data, int length, DWORD growth);
BOOL BufAppend2(BYTE** block, DWORD* used, DWORD* capacity, const void* data1, int length1, const void* data2,
                int length2, DWORD growth);
BOOL BufAppend3(BYTE** block, DWORD* used, DWORD* capacity, const void* data1, int length1, const void* data2,
                int length2, const void* data3, int length3, DWORD growth);
BOOL BufAppend4(BYTE** block, DWORD* used, DWORD* capacity, const void* data1, int length1, const void* data2,
                int length2, const void* data3, int length3, const void* data4, int length4, DWORD growth);

// Cursor readers; each returns the cursor behind what it read.
// Copies at most size - 2 characters of the text at cursor and a terminator into out and
// returns the position behind the text's own terminator. NULL when size is below 1; with
// size 1 out receives only the terminator.
const BYTE* BufGetStringN(const BYTE* cursor, char* out, int size);
// The text's leading decimal number as atoi reads it; returns the position behind the text.
const BYTE* BufGetIntText(const BYTE* cursor, int* value);
// A little-endian 16-bit value.
const BYTE* BufGetU16(const BYTE* cursor, WORD* value);

// Record packing: each returns the cursor behind what it wrote or read. No bounds checks: the
// caller's buffer must hold it. 32-bit values are little-endian, unaligned.
BYTE* BufPutU32(BYTE* cursor, DWORD value);
const BYTE* BufGetU32(const BYTE* cursor, DWORD* value);
BYTE* BufPutString(BYTE* cursor, const char* text);  // with its terminator
const BYTE* BufGetString(const BYTE* cursor, char* out);
BYTE* BufPutBytes(BYTE* cursor, const void* data, DWORD n);
const BYTE* BufGetBytes(const BYTE* cursor, void* out, DWORD n);
// The length of a record whose header is a flags word (bit 31: a third header word follows)
// and the payload length: payload + 8, or + 12. 0 for NULL.
DWORD GetRecordSize(const void* record);
