// The run-time binding of KOCompress.dll; rests on CDllBinding and the block form core.
#include "KOCompress.h"

#include "DllBinding.h"

namespace {

// cdecl, as the library exports them.
typedef int (*ZipCompressProc)(BYTE* dst, int dstCapacity, const BYTE* src, int srcLength, int level);
typedef int (*ZipUncompressProc)(BYTE* dst, int dstLength, const BYTE* src, int srcLength);

enum CompressExport { kCompress, kUncompress };
const char* const kCompressExports[] = {"KO_ZIPCompress", "KO_ZIPUncompress"};

// The system's library search finds the stand-in beside the program (the shared codec
// folder, which would otherwise be put in front of the name, is empty in this system).
// Bound once for the whole run.
CDllBinding& CompressLibrary()
{
    static CDllBinding library("KOCompress.dll", kCompressExports, 2, 0);
    return library;
}

}  // namespace

BOOL LoadCompressDll() { return CompressLibrary().Bind(); }

int ZipCompress(BYTE* dst, int dstCapacity, const BYTE* src, int srcLength, int level)
{
    if (!LoadCompressDll())
        return 0;
    return CompressLibrary().Export<ZipCompressProc>(kCompress)(dst, dstCapacity, src, srcLength, level);
}

int ZipUncompress(BYTE* dst, int dstLength, const BYTE* src, int srcLength)
{
    if (!LoadCompressDll())
        return 0;
    return CompressLibrary().Export<ZipUncompressProc>(kUncompress)(dst, dstLength, src, srcLength);
}

BYTE* CompressBuffer(const void* data, int* size, int level, int prefix)
{
    return MakeCompressedBlock(static_cast<const BYTE*>(data), size, level, prefix, ZipCompress);
}

BYTE* UncompressBuffer(const void* data, int* size)
{
    return RestoreCompressedBlock(static_cast<const BYTE*>(data), size, ZipUncompress);
}
