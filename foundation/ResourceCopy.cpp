// Animated cursors and copies of string and dialog resources.
#include "IconUtils.h"

#include "FileBytes.h"
#include "ModuleState.h"

#include <cstdlib>
#include <cstring>

namespace {

const char* const kAnimatedCursorType = "ANICURSORS";
constexpr int kStringBufferSize = 1024;

// The copy comes from malloc and belongs to the caller, who releases it with free. On failure *out
// is not written, so both callers set it to null first.
DWORD CopyToHeap(void** out, ResourceBytes bytes)
{
    if (!bytes.data)
        return 0;
    void* copy = std::malloc(bytes.size);
    if (!copy)
        return 0;
    std::memcpy(copy, bytes.data, bytes.size);
    *out = copy;
    return bytes.size;
}

}  // namespace

HCURSOR LoadAnimatedCursor(WORD id)
{
    HMODULE module = AfxGetResourceHandle();
    ResourceBytes bytes = ResourceBytesOf(module, ::FindResourceA(module, MAKEINTRESOURCEA(id), kAnimatedCursorType));
    if (!bytes.data)
        return nullptr;
    // FALSE asks for a cursor rather than an icon, and 0x30000 is the format version the call
    // expects.
    return HCURSOR(::CreateIconFromResource(const_cast<BYTE*>(bytes.data), bytes.size, FALSE, 0x30000));
}

DWORD LoadResourceCopy(void** out, HMODULE module, LPCSTR nameOrId, BOOL isString, WORD language)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (isString) {
        char* buffer = static_cast<char*>(std::malloc(kStringBufferSize));
        if (!buffer)
            return 0;
        // For a string, nameOrId carries a number in its low 16 bits and is not read as a pointer;
        // language plays no part. The length returned leaves out the terminator, while a dialog's
        // is the resource's size in bytes.
        int length = ::LoadStringA(module, UINT(UINT_PTR(nameOrId) & 0xFFFF), buffer, kStringBufferSize);
        // An empty string is treated like a missing one: the buffer is freed and *out stays null.
        if (length <= 0) {
            std::free(buffer);
            return 0;
        }
        *out = buffer;
        return DWORD(length);
    }
    return CopyToHeap(out, ResourceBytesOf(module, ::FindResourceExA(module, MAKEINTRESOURCEA(5) /* RT_DIALOG */,
                                                                     nameOrId, language)));
}

DWORD LoadDialogResource(void** out, HMODULE module, LPCSTR name)
{
    if (!out)
        return 0;
    *out = nullptr;
    return CopyToHeap(out, ResourceBytesOf(module, ::FindResourceA(module, name, MAKEINTRESOURCEA(5) /* RT_DIALOG */)));
}
