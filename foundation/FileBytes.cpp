// Reading whole files and resources for the image loaders.
#include "FileBytes.h"

#include "FileHandle.h"


bool LoadSourceBytes(HMODULE module, const char* name, const char* type, WORD language, SourceBytes& out)
{
    out = SourceBytes{};
    if (!module) {
        if (!ReadWholeFile(name, &out.file)) return false;
        out.data = out.file.data();
        out.size = out.file.size();
        return true;
    }
    HRSRC resource = ::FindResourceExA(module, type, name, language);
    if (!resource) return false;
    const DWORD size = ::SizeofResource(module, resource);
    HGLOBAL loaded = ::LoadResource(module, resource);
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    if (!data || size == 0) return false;
    out.data = static_cast<const uint8_t*>(data);
    out.size = size;
    return true;
}
