// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320), table-driven. Portable.
#pragma once
#include "KOBaseTypes.h"

// One run of the CRC step over length bytes, starting from crc, with no inversion of its
// own: the standard CRC-32 of a buffer is Crc32Update(data, n, 0xFFFFFFFF) ^ 0xFFFFFFFF.
DWORD Crc32Update(const void* data, int length, DWORD crc);
