// Compression through the outside library KOCompress.dll, bound by name on first use, and
// the compressed block form over it. Without the library nothing is compressed (callers
// store their data as it is) and compressed blocks cannot be restored.
#pragma once
#include "CompressedBlock.h"
#include "KOBaseTypes.h"

// Binds the library once per run; a failed binding is not retried. Thread-safe.
BOOL LoadCompressDll();

// The library's two operations; 0 when it is not usable or the operation fails.
int ZipCompress(BYTE* dst, int dstCapacity, const BYTE* src, int srcLength, int level);
int ZipUncompress(BYTE* dst, int dstLength, const BYTE* src, int srcLength);

// The compressed block form (see CompressedBlock.h) through the library. The caller frees
// the returned block with free().
BYTE* CompressBuffer(const void* data, int* size, int level, int prefix);
BYTE* UncompressBuffer(const void* data, int* size);
