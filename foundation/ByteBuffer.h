// CByteBuffer: a growable byte queue over one heap block (appends at the back, reads and
// drops at the front). Portable; no Windows header.
#pragma once
#include <cstddef>

#include "KOBaseTypes.h"

class CByteBuffer {
public:
    CByteBuffer();
    virtual ~CByteBuffer();
    CByteBuffer(const CByteBuffer&) = delete;
    CByteBuffer& operator=(const CByteBuffer&) = delete;

    // growth: extra bytes added whenever the block grows. keepLimit: when nonzero, an
    // emptied block of at least this capacity is freed instead of kept for reuse.
    virtual BOOL SetGrowth(size_t growth, size_t keepLimit);

    void Reset(BOOL force);
    BOOL Reserve(size_t n);  // FALSE, block unchanged, when memory runs out
    BOOL Append(const void* data, size_t n);
    // With data NULL appends one zero byte, otherwise the n bytes.
    BOOL AppendOrZero(const void* data, size_t n);
    BOOL Prepend(const void* data, size_t n);
    // FALSE, nothing changed, when fewer than n bytes are held.
    BOOL Read(void* out, size_t n);
    void Consume(size_t n);
    // Hands the block to the caller, who frees it with free(); the buffer is empty after.
    BYTE* Detach();

    const BYTE* GetData() const { return data; }
    size_t GetSize() const { return used; }
    size_t GetCapacity() const { return capacity; }

private:
    BYTE* data;
    size_t used;
    size_t capacity;
    size_t growth;
    size_t keepLimit;
};
