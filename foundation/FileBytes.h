// Module resources or whole files as bytes, for the loaders of images and resource copies.
// Rests on Win32.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// A found resource's bytes inside its module, valid while the module stays loaded; data NULL
// when found is NULL or the resource cannot be loaded or is empty.
struct ResourceBytes {
    const BYTE* data = nullptr;
    DWORD size = 0;
};
ResourceBytes ResourceBytesOf(HMODULE module, HRSRC found);

// Image bytes from a module's resource (type, name, language) or, with no module, from the
// file that name gives. Resource bytes stay in the module; file bytes are held here.
struct SourceBytes {
    const uint8_t* data = nullptr;
    size_t size = 0;
    std::vector<uint8_t> file;
};
bool LoadSourceBytes(HMODULE module, const char* name, const char* type, WORD language, SourceBytes& out);
