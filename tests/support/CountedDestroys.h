// Counts, handle by handle, the DestroyIcon and DeleteObject calls that the test program's own
// code (and every library linked into it) makes while a CountedDestroys lives: the program's
// import entries for the two functions point at counters that pass each call on to the real one.
// A second call on a handle is counted even though the system refuses it. Calls made inside
// system DLLs are not seen. One at a time, on the user-interface thread.
#pragma once
#include <windows.h>

#include <map>

class CountedDestroys {
public:
    CountedDestroys()
    {
        realDestroyIcon = reinterpret_cast<DestroyIconFn>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "DestroyIcon")));
        realDeleteObject = reinterpret_cast<DeleteObjectFn>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("gdi32.dll"), "DeleteObject")));
        active = this;
        redirected = Redirect(reinterpret_cast<void*>(realDestroyIcon), reinterpret_cast<void*>(&CountIcon)) &&
                     Redirect(reinterpret_cast<void*>(realDeleteObject), reinterpret_cast<void*>(&CountObject));
    }
    ~CountedDestroys()
    {
        Redirect(reinterpret_cast<void*>(&CountIcon), reinterpret_cast<void*>(realDestroyIcon));
        Redirect(reinterpret_cast<void*>(&CountObject), reinterpret_cast<void*>(realDeleteObject));
        active = nullptr;
    }
    CountedDestroys(const CountedDestroys&) = delete;
    CountedDestroys& operator=(const CountedDestroys&) = delete;

    // False when the program imports neither function, so nothing would be counted.
    bool Ready() const { return redirected; }
    // The calls that named the handle since construction.
    int Of(const void* handle) const
    {
        const auto found = counts.find(handle);
        return found == counts.end() ? 0 : found->second;
    }

private:
    using DestroyIconFn = BOOL(WINAPI*)(HICON);
    using DeleteObjectFn = BOOL(WINAPI*)(HGDIOBJ);

    static BOOL WINAPI CountIcon(HICON icon)
    {
        ++active->counts[icon];
        return active->realDestroyIcon(icon);
    }
    static BOOL WINAPI CountObject(HGDIOBJ object)
    {
        ++active->counts[object];
        return active->realDeleteObject(object);
    }

    // Points each import entry of the program that holds `from` at `to`; whether one did.
    static bool Redirect(void* from, void* to)
    {
        if (!from)
            return false;
        BYTE* const base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        bool found = false;
        for (auto* module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
             imports.VirtualAddress && module->Name; ++module)
            for (auto* entry = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk); entry->u1.Function;
                 ++entry) {
                if (reinterpret_cast<void*>(entry->u1.Function) != from)
                    continue;
                DWORD protection = 0;
                VirtualProtect(&entry->u1.Function, sizeof entry->u1.Function, PAGE_READWRITE, &protection);
                entry->u1.Function = reinterpret_cast<ULONG_PTR>(to);
                VirtualProtect(&entry->u1.Function, sizeof entry->u1.Function, protection, &protection);
                found = true;
            }
        return found;
    }

    static inline CountedDestroys* active = nullptr;
    DestroyIconFn realDestroyIcon = nullptr;
    DeleteObjectFn realDeleteObject = nullptr;
    bool redirected = false;
    std::map<const void*, int> counts;
};
