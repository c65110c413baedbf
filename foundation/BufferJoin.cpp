// Fragment joining and cursor readers; rest on CByteBuffer and the string helpers' number parser.
#include "BufferJoin.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "ByteBuffer.h"
#include "ByteOrder.h"
#include "StringHelpers.h"

namespace {

struct Fragment {
    const void* data;
    size_t length;
};

size_t FragmentLength(const void* data, int length)
{
    if (length >= 0)
        return size_t(length);
    return data ? std::strlen(static_cast<const char*>(data)) + 1 : 0;
}

BOOL AppendFragments(BYTE** block, DWORD* used, DWORD* capacity, const Fragment* fragments, int count, DWORD growth)
{
    if (!block || !used || !capacity)
        return FALSE;
    unsigned long long total = 0;
    for (int i = 0; i < count; ++i) total += fragments[i].length;
    if (total == 0)
        return TRUE;
    const unsigned long long needed = *used + total;
    if (needed > *capacity) {
        const unsigned long long newCapacity = needed + growth;
        if (newCapacity > 0xFFFFFFFFull)
            return FALSE;
        BYTE* grown = static_cast<BYTE*>(std::realloc(*block, size_t(newCapacity)));
        if (!grown)
            return FALSE;
        *block = grown;
        *capacity = DWORD(newCapacity);
    }
    for (int i = 0; i < count; ++i) {
        if (fragments[i].length)
            std::memcpy(*block + *used, fragments[i].data, fragments[i].length);
        *used += DWORD(fragments[i].length);
    }
    return TRUE;
}

}  // namespace

BYTE* ConcatToNewBuffer(int* size, ...)
{
    CByteBuffer joined;
    joined.SetGrowth(256, 0);
    va_list fragments;
    va_start(fragments, size);
    BOOL ok = TRUE;
    for (int length = va_arg(fragments, int); length != 0 && ok; length = va_arg(fragments, int)) {
        const void* data = va_arg(fragments, const void*);
        ok = joined.Append(data, FragmentLength(data, length));
    }
    va_end(fragments);
    if (!ok)
        return nullptr;
    // An empty join still hands out a block, so NULL keeps meaning "out of memory".
    if (!joined.Reserve(1))
        return nullptr;
    if (size)
        *size = int(joined.GetSize());
    return joined.Detach();
}

int ConcatIntoBuffer(void* dest, ...)
{
    BYTE* out = static_cast<BYTE*>(dest);
    int copied = 0;
    va_list fragments;
    va_start(fragments, dest);
    for (int length = va_arg(fragments, int); length != 0; length = va_arg(fragments, int)) {
        const void* data = va_arg(fragments, const void*);
        const size_t n = FragmentLength(data, length);
        if (n)
            std::memcpy(out + copied, data, n);
        copied += int(n);
    }
    va_end(fragments);
    return copied;
}

BOOL BufAppend1(BYTE** block, DWORD* used, DWORD* capacity, const void* data, int length, DWORD growth)
{
    const Fragment fragments[] = {{data, FragmentLength(data, length)}};
    return AppendFragments(block, used, capacity, fragments, 1, growth);
}

BOOL BufAppend2(BYTE** block, DWORD* used, DWORD* capacity, const void* data1, int length1, const void* data2,
                int length2, DWORD growth)
{
    const Fragment fragments[] = {{data1, FragmentLength(data1, length1)}, {data2, FragmentLength(data2, length2)}};
    return AppendFragments(block, used, capacity, fragments, 2, growth);
}

BOOL BufAppend3(BYTE** block, DWORD* used, DWORD* capacity, const void* data1, int length1, const void* data2,
                int length2, const void* data3, int length3, DWORD growth)
{
    const Fragment fragments[] = {{data1, FragmentLength(data1, length1)},
                                  {data2, FragmentLength(data2, length2)},
                                  {data3, FragmentLength(data3, length3)}};
    return AppendFragments(block, used, capacity, fragments, 3, growth);
}

BOOL BufAppend4(BYTE** block, DWORD* used, DWORD* capacity, const void* data1, int length1, const void* data2,
                int length2, const void* data3, int length3, const void* data4, int length4, DWORD growth)
{
    const Fragment fragments[] = {{data1, FragmentLength(data1, length1)},
                                  {data2, FragmentLength(data2, length2)},
                                  {data3, FragmentLength(data3, length3)},
                                  {data4, FragmentLength(data4, length4)}};
    return AppendFragments(block, used, capacity, fragments, 4, growth);
}

const BYTE* BufGetStringN(const BYTE* cursor, char* out, int size)
{
    if (size < 1)
        return nullptr;
    const char* text = reinterpret_cast<const char*>(cursor);
    const size_t length = std::strlen(text);
    const size_t room = size >= 2 ? size_t(size - 2) : 0;
    const size_t copied = length < room ? length : room;
    std::memcpy(out, text, copied);
    out[copied] = '\0';
    return cursor + length + 1;
}

const BYTE* BufGetIntText(const BYTE* cursor, int* value)
{
    const char* text = reinterpret_cast<const char*>(cursor);
    *value = ParseAtoi(text);
    return cursor + std::strlen(text) + 1;
}

const BYTE* BufGetU16(const BYTE* cursor, WORD* value)
{
    *value = LoadU16(cursor);
    return cursor + 2;
}

BYTE* BufPutU32(BYTE* cursor, DWORD value)
{
    StoreU32(cursor, value);
    return cursor + 4;
}

const BYTE* BufGetU32(const BYTE* cursor, DWORD* value)
{
    *value = LoadU32(cursor);
    return cursor + 4;
}

BYTE* BufPutString(BYTE* cursor, const char* text)
{
    const size_t n = std::strlen(text) + 1;
    std::memcpy(cursor, text, n);
    return cursor + n;
}

const BYTE* BufGetString(const BYTE* cursor, char* out)
{
    const size_t n = std::strlen(reinterpret_cast<const char*>(cursor)) + 1;
    std::memcpy(out, cursor, n);
    return cursor + n;
}

BYTE* BufPutBytes(BYTE* cursor, const void* data, DWORD n)
{
    if (n)
        std::memcpy(cursor, data, n);
    return cursor + n;
}

const BYTE* BufGetBytes(const BYTE* cursor, void* out, DWORD n)
{
    if (n)
        std::memcpy(out, cursor, n);
    return cursor + n;
}

DWORD GetRecordSize(const void* record)
{
    if (!record)
        return 0;
    const BYTE* header = static_cast<const BYTE*>(record);
    return LoadU32(header + 4) + ((LoadU32(header) & 0x80000000u) ? 12 : 8);
}
