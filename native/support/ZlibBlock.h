// The compressor pair of the compressed block over the host's zlib, with the results of the
// program's compression library: the bytes written, 0 on any failure.
#pragma once
#include "KOBaseTypes.h"

int ZlibCompress(BYTE* dst, int dstCapacity, const BYTE* src, int srcLength, int level);
// At most dstLength bytes; 0 for a damaged stream or one that restores to more.
int ZlibUncompress(BYTE* dst, int dstLength, const BYTE* src, int srcLength);
