// The run-time binding of KOCompress.dll; rests on Win32 LoadLibrary and the block form core.
#include "KOCompress.h"

#include <windows.h>

#include <atomic>

namespace {

// cdecl, as the library exports them.
typedef int (*ZipCompressProc)(BYTE* dst, int dstCapacity, const BYTE* src, int srcLength, int level);
typedef int (*ZipUncompressProc)(BYTE* dst, int dstLength, const BYTE* src, int srcLength);

// The system's library search finds the stand-in beside the program (the shared codec
// folder, which would otherwise be put in front of the name, is empty in this system).
const char kLibraryName[] = "KOCompress.dll";

class CompressBinding {
public:
    static CompressBinding& Instance()
    {
        static CompressBinding binding;  // made once, thread-safe
        return binding;
    }

    BOOL Load()
    {
        if (module.load(std::memory_order_acquire))
            return TRUE;
        if (failed.load(std::memory_order_acquire))
            return FALSE;
        EnterCriticalSection(&lock);
        const BOOL bound = BindLocked();
        LeaveCriticalSection(&lock);
        return bound;
    }

    ZipCompressProc compress = nullptr;
    ZipUncompressProc uncompress = nullptr;

private:
    CompressBinding() { InitializeCriticalSection(&lock); }
    // The library stays loaded for the whole run; the lock lives as long.
    ~CompressBinding() = default;

    BOOL BindLocked()
    {
        if (module.load())
            return TRUE;
        if (failed.load())
            return FALSE;
        HMODULE library = LoadLibraryA(kLibraryName);
        if (library) {
            compress = reinterpret_cast<ZipCompressProc>(reinterpret_cast<void*>(GetProcAddress(library, "KO_ZIPCompress")));
            uncompress = reinterpret_cast<ZipUncompressProc>(reinterpret_cast<void*>(GetProcAddress(library, "KO_ZIPUncompress")));
            if (compress && uncompress) {
                module.store(library, std::memory_order_release);
                return TRUE;
            }
            compress = nullptr;
            uncompress = nullptr;
            FreeLibrary(library);
        }
        failed.store(true, std::memory_order_release);
        return FALSE;
    }

    std::atomic<HMODULE> module{nullptr};
    std::atomic<bool> failed{false};
    CRITICAL_SECTION lock;
};

}  // namespace

BOOL LoadCompressDll()
{
    return CompressBinding::Instance().Load();
}

int ZipCompress(BYTE* dst, int dstCapacity, const BYTE* src, int srcLength, int level)
{
    if (!LoadCompressDll())
        return 0;
    return CompressBinding::Instance().compress(dst, dstCapacity, src, srcLength, level);
}

int ZipUncompress(BYTE* dst, int dstLength, const BYTE* src, int srcLength)
{
    if (!LoadCompressDll())
        return 0;
    return CompressBinding::Instance().uncompress(dst, dstLength, src, srcLength);
}

BYTE* CompressBuffer(const void* data, int* size, int level, int prefix)
{
    return MakeCompressedBlock(static_cast<const BYTE*>(data), size, level, prefix, ZipCompress);
}

BYTE* UncompressBuffer(const void* data, int* size)
{
    return RestoreCompressedBlock(static_cast<const BYTE*>(data), size, ZipUncompress);
}
