// Reading whole files and resources for the image loaders.
#include "FileBytes.h"

#include <climits>

bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (!path) return false;
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool ok = ::GetFileSizeEx(file, &size) && size.QuadPart <= INT_MAX;
    if (ok) {
        bytes.resize(size_t(size.QuadPart));
        DWORD got = 0;
        ok = bytes.empty() || (::ReadFile(file, bytes.data(), DWORD(bytes.size()), &got, nullptr) && got == bytes.size());
    }
    ::CloseHandle(file);
    if (!ok) bytes.clear();
    return ok;
}

bool LoadSourceBytes(HMODULE module, const char* name, const char* type, WORD language, SourceBytes& out)
{
    out = SourceBytes{};
    if (!module) {
        if (!ReadWholeFile(name, out.file)) return false;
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
