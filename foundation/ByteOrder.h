// Little-endian loads and stores of 16- and 32-bit values, and loads of 64-bit ones, at any
// byte position: the byte order of every file and record the system reads or writes.
// Portable: no Windows header.
#pragma once
#include <cstdint>

inline uint16_t LoadU16(const void* at)
{
    const unsigned char* p = static_cast<const unsigned char*>(at);
    return uint16_t(p[0] | p[1] << 8);
}

inline uint32_t LoadU32(const void* at)
{
    const unsigned char* p = static_cast<const unsigned char*>(at);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline uint64_t LoadU64(const void* at)
{
    const unsigned char* p = static_cast<const unsigned char*>(at);
    return uint64_t(LoadU32(p)) | uint64_t(LoadU32(p + 4)) << 32;
}

inline int32_t LoadI32(const void* at) { return int32_t(LoadU32(at)); }

inline void StoreU16(void* at, uint16_t value)
{
    unsigned char* p = static_cast<unsigned char*>(at);
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
}

inline void StoreU32(void* at, uint32_t value)
{
    unsigned char* p = static_cast<unsigned char*>(at);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline void StoreI32(void* at, int32_t value) { StoreU32(at, uint32_t(value)); }
