// Reading whole files and resources for the image loaders and resource copies.
#include "FileBytes.h"

#include "FileHandle.h"

bool LoadSourceBytes(HMODULE module, const char* name, const char* type, WORD language, SourceBytes& out)
{
    out = SourceBytes{};
    if (!module) {
        if (!ReadFileBytes(name, &out.file))
            return false;
        out.data = out.file.data();
        out.size = out.file.size();
        return true;
    }
    const ResourceBytes bytes = ResourceBytesOf(module, ::FindResourceExA(module, type, name, language));
    if (!bytes.data)
        return false;
    out.data = bytes.data;
    out.size = bytes.size;
    return true;
}

ResourceBytes ResourceBytesOf(HMODULE module, HRSRC found)
{
    if (!found)
        return {};
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    const DWORD size = ::SizeofResource(module, found);
    if (!data || size == 0)
        return {};
    return {static_cast<const BYTE*>(data), size};
}
