// CDllBinding: an outside library bound by name at run time, the one way the system loads a
// DLL and looks up its exports (the codec libraries, KOCompress.dll, codecvt.dll, the player
// icons of people.dll, and next the session socket's KOZip.dll and the music library).
// Rests on Win32 LoadLibrary and GetProcAddress.
//
// Use: a table of export names, then one binding (usually a function-local static, so it is
// made once and thread-safely), bound on first use; a typed export by its table index.
//
//     const char* const kNames[] = {"KO_ZIPCompress", "KO_ZIPUncompress"};
//     CDllBinding& Zip() { static CDllBinding zip("KOZip.dll", kNames, 2, 0); return zip; }
//     ...
//     if (Zip().Bind()) Zip().Export<CompressFn>(0)(dst, capacity, src, length, level);
//
// Bind loads the library and looks up every name in table order. When the library cannot be
// loaded or a required export is missing, the library is freed again, nothing is bound, and
// the binding counts as failed: later Binds return FALSE at once, until Unload. Each binding
// has its own lock; any thread may Bind, and the first binding is serialised. Once bound the
// library stays loaded until Unload (the destructor does not free it: bindings live for the
// run, and freeing a library while the process ends is unsafe).
#pragma once
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <mutex>

class CDllBinding {
public:
    // fileName: the library's name (found by the system's library search) or path. names:
    // the required exports, then `optional` more that are looked up but may be absent. The
    // name table and the file name must outlive the binding.
    CDllBinding(const char* fileName, const char* const* names, size_t required, size_t optional);
    CDllBinding(const CDllBinding&) = delete;
    CDllBinding& operator=(const CDllBinding&) = delete;

    // TRUE when the library is loaded with every required export.
    BOOL Bind();
    BOOL IsBound() const { return module.load(std::memory_order_acquire) != nullptr; }
    // Frees the library and forgets its exports and any failure, so that a later Bind tries
    // again. Only while no other thread calls through the exports.
    void Unload();

    // The export of names[index], NULL while unbound or when that optional export is missing.
    template <class Fn>
    Fn Export(size_t index) const
    {
        if (!IsBound() || index >= count)
            return nullptr;
        return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(procs[index]));
    }

private:
    static constexpr size_t kMaxExports = 24;
    const char* fileName;
    const char* const* names;
    size_t required;
    size_t count;
    FARPROC procs[kMaxExports] = {};
    std::atomic<HMODULE> module{nullptr};
    std::atomic<bool> failed{false};
    std::mutex bindLock;
};
