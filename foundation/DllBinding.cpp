// CDllBinding over LoadLibraryA, GetProcAddress and FreeLibrary.
#include "DllBinding.h"

CDllBinding::CDllBinding(const char* fileName, const char* const* names, size_t required, size_t optional)
    : fileName(fileName), names(names), required(required), count(required + optional)
{
    if (count > kMaxExports)
        count = required = 0;  // a table this class cannot hold binds nothing
}

BOOL CDllBinding::Bind()
{
    if (IsBound())
        return TRUE;
    if (failed.load())
        return FALSE;
    std::lock_guard<std::mutex> hold(bindLock);
    if (IsBound())
        return TRUE;
    if (failed.load())
        return FALSE;
    HMODULE loaded = count ? ::LoadLibraryA(fileName) : nullptr;
    bool complete = loaded != nullptr;
    for (size_t i = 0; complete && i < count; ++i) {
        procs[i] = ::GetProcAddress(loaded, names[i]);
        if (!procs[i] && i < required)
            complete = false;
    }
    if (!complete) {
        if (loaded)
            ::FreeLibrary(loaded);
        for (FARPROC& p : procs) p = nullptr;
        failed.store(true);
        return FALSE;
    }
    module.store(loaded, std::memory_order_release);
    return TRUE;
}

void CDllBinding::Unload()
{
    std::lock_guard<std::mutex> hold(bindLock);
    HMODULE loaded = module.exchange(nullptr);
    if (loaded)
        ::FreeLibrary(loaded);
    for (FARPROC& p : procs) p = nullptr;
    failed.store(false);
}
