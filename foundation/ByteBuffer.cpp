// CByteBuffer over malloc/realloc, so a detached block is freed like every other block the
// library hands out.
#include "ByteBuffer.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t kDefaultGrowth = 256;
}

CByteBuffer::CByteBuffer() : data(nullptr), used(0), capacity(0), growth(kDefaultGrowth), keepLimit(0) {}

CByteBuffer::~CByteBuffer() { std::free(data); }

BOOL CByteBuffer::SetGrowth(size_t newGrowth, size_t newKeepLimit)
{
    growth = newGrowth;
    keepLimit = newKeepLimit;
    return TRUE;
}

void CByteBuffer::Reset(BOOL force)
{
    used = 0;
    if (force || (keepLimit && capacity >= keepLimit)) {
        std::free(data);
        data = nullptr;
        capacity = 0;
    }
}

BOOL CByteBuffer::Reserve(size_t n)
{
    if (n <= capacity - used)
        return TRUE;
    const size_t maxSize = size_t(-1);
    if (n > maxSize - used || growth > maxSize - used - n)
        return FALSE;
    const size_t newCapacity = growth + used + n;
    BYTE* grown = static_cast<BYTE*>(std::realloc(data, newCapacity));
    if (!grown)
        return FALSE;
    data = grown;
    capacity = newCapacity;
    return TRUE;
}

BOOL CByteBuffer::Append(const void* bytes, size_t n)
{
    if (!Reserve(n))
        return FALSE;
    if (n)
        std::memcpy(data + used, bytes, n);
    used += n;
    return TRUE;
}

BOOL CByteBuffer::AppendOrZero(const void* bytes, size_t n)
{
    if (bytes)
        return Append(bytes, n);
    // The zero byte needs its room even when n is 0.
    if (!Reserve(n ? n : 1))
        return FALSE;
    data[used++] = 0;
    return TRUE;
}

BOOL CByteBuffer::Prepend(const void* bytes, size_t n)
{
    if (!Reserve(n))
        return FALSE;
    if (!n)
        return TRUE;
    std::memmove(data + n, data, used);
    std::memcpy(data, bytes, n);
    used += n;
    return TRUE;
}

BOOL CByteBuffer::Read(void* out, size_t n)
{
    if (n > used)
        return FALSE;
    if (n)
        std::memcpy(out, data, n);
    Consume(n);
    return TRUE;
}

void CByteBuffer::Consume(size_t n)
{
    if (n >= used) {
        Reset(FALSE);
        return;
    }
    std::memmove(data, data + n, used - n);
    used -= n;
}

BYTE* CByteBuffer::Detach()
{
    BYTE* block = data;
    data = nullptr;
    used = 0;
    capacity = 0;
    return block;
}
